/*
 * Shows a modal form for picking a MIDI input port, an output port and two timing values, and
 * returns the picks, or nothing when the form is cancelled. Ask builds the dialog, fills the
 * widgets from the initial settings, runs it with exec, and on acceptance reads the widgets back
 * through Chosen. Each refresh button replaces ports_ with a new listing from the injected lister
 * and refills only its own list.
 */
#include "midi_setup_dialog.h"

#include "midi_limits.h"

#include "port_list.h"
#include "ui_midi_setup_dialog.h"

#include <QPushButton>

namespace korvel::qt {

MidiSetupDialog::MidiSetupDialog(const midi::MidiPortList& ports, PortLister listPorts,
                                 QWidget* parent)
    : QDialog(parent),
      ui_(new Ui::MidiSetupDialog),
      ports_(ports),
      listPorts_(std::move(listPorts)) {
    ui_->setupUi(this);
    connect(ui_->refreshInputs, &QPushButton::clicked, this, [this] {
        ports_ = listPorts_();
        RefillPortList(ui_->inputList, ports_.inputs);
    });
    connect(ui_->refreshOutputs, &QPushButton::clicked, this, [this] {
        ports_ = listPorts_();
        RefillPortList(ui_->outputList, ports_.outputs);
    });
    // The ranges are set here, before Ask sets the values, so a stored value outside the limits is
    // clamped by the spin box instead of kept.
    ui_->pauseSpin->setRange(midi::kMinMessagePauseMs, midi::kMaxMessagePauseMs);
    ui_->idleSpin->setRange(midi::kMinReceiveIdleMs, midi::kMaxReceiveIdleMs);
}

MidiSetupDialog::~MidiSetupDialog() = default;

std::optional<ui::MidiSettings> MidiSetupDialog::Ask(QWidget* parent,
                                                     const ui::MidiSettings& initial,
                                                     const midi::MidiPortList& ports,
                                                     PortLister listPorts) {
    MidiSetupDialog dialog(ports, std::move(listPorts), parent);
    Ui::MidiSetupDialog& ui = *dialog.ui_;
    // The lists start from the ports passed in, not from listPorts_, so nothing is listed again
    // until a refresh button is pressed.
    FillPortList(ui.inputList, ui::MakePortChoices(ports.inputs, initial.inputPort));
    FillPortList(ui.outputList, ui::MakePortChoices(ports.outputs, initial.outputPort));
    ui.pauseSpin->setValue(initial.pauseMs);
    ui.idleSpin->setValue(initial.idleMs);
    // Both lines live in the form, where the browser's dialog reads them too.
    ui.apiLine->setText(
        ports.api.empty()
            ? ui.apiLine->property("noneText").toString()
            : ui.apiLine->property("foundText").toString().arg(QString::fromStdString(ports.api)));
    // Any result but Accepted, such as closing the window, gives nullopt.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Chosen();
}

ui::MidiSettings MidiSetupDialog::Chosen() const {
    ui::MidiSettings chosen;
    chosen.inputPort = ChosenPort(ui_->inputList);
    chosen.outputPort = ChosenPort(ui_->outputList);
    chosen.pauseMs = ui_->pauseSpin->value();
    chosen.idleMs = ui_->idleSpin->value();
    return chosen;
}

}  // namespace korvel::qt
