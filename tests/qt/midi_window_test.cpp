// The window's Send and Receive over real MIDI ports: run by scripts/midi-e2e.sh with a JACK
// server of its own, korvel-cli on the other side of a send and a port of this test's own on
// the other side of a receive.
#include "dump_builder.h"

#include "receive_session.h"
#include "send_session.h"

#include "main_window.h"
#include "modal_driver.h"

#include "open_system.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <thread>

using korvel::qt::MainWindow;
using korvel::qt::testing::OnNextModal;
using korvel::qt::testing::ScriptedChooser;
namespace build = korvel::testing;

// Clicks every button with that text; if none matches, the box stays open.
void ClickInMessageBox(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            button->click();
        }
    }
}

// midi_ opens the MIDI system as client "korvel-test", which is why this test's own port appears
// as "korvel-test:feeder".
class MidiWindowTest : public QObject {
    Q_OBJECT

  private:
    // Holds the settings file and the dumps, and is removed with the test object.
    QTemporaryDir dir_;
    build::Bytes dump_;
    std::unique_ptr<korvel::midi::MidiSystem> midi_ = korvel::midi::OpenSystem("korvel-test");

    QString File(const QString& name) const { return dir_.filePath(name); }

    // Writes korvel.INI with the given [MIDI] lines and opens a window on it. The window takes
    // ownership of the ScriptedChooser, so the raw pointer passed back through chooser lives only
    // as long as the window, and the test uses it to queue file answers.
    std::unique_ptr<MainWindow> StartWindow(const QByteArray& midiSection,
                                            ScriptedChooser** chooser) {
        QFile ini(File(QStringLiteral("korvel.INI")));
        if (!ini.open(QIODevice::WriteOnly)) {
            qFatal("cannot write the settings");
        }
        ini.write("[MIDI]\n" + midiSection);
        ini.close();
        auto window = std::make_unique<MainWindow>(ini.fileName());
        auto scripted = std::make_unique<ScriptedChooser>();
        *chooser = scripted.get();
        window->SetFileChooser(std::move(scripted));
        window->show();
        return window;
    }

    // Polls the output list up to 200 times, 50 ms apart, about 10 s in all; qWait keeps Qt events
    // running between polls.
    bool WaitForOutput(const std::string& name) {
        for (int i = 0; i < 200; ++i) {
            const auto outputs = midi_->ListPorts().outputs;
            if (std::find(outputs.begin(), outputs.end(), name) != outputs.end()) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

  private slots:
    // Test mode keeps standard paths out of the user's own folders. Without both environment
    // variables there is no server or CLI to talk to, so the whole test is skipped.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        const QByteArray path = qgetenv("KORVEL_MIDI_DUMP");
        if (path.isEmpty() || qEnvironmentVariableIsEmpty("KORVEL_MIDI_CLI")) {
            QSKIP("run by scripts/midi-e2e.sh, which starts a JACK server");
        }
        dump_ = build::ReadFile(path.toStdString());
        QVERIFY(dir_.isValid());
        build::WriteFile(File(QStringLiteral("sent.syx")).toStdString(), dump_);
    }

    void windowSendsToKorvelCli() {
        QProcess receiver;
        receiver.start(
            QString::fromLocal8Bit(qgetenv("KORVEL_MIDI_CLI")),
            {QStringLiteral("receive"), File(QStringLiteral("got.syx")),
             QStringLiteral("--own-port"), QStringLiteral("catcher"), QStringLiteral("--idle"),
             QStringLiteral("3000"), QStringLiteral("--wait"), QStringLiteral("120")});
        QVERIFY(receiver.waitForStarted());
        // The window's settings name this port, so it is started only after the port exists.
        QVERIFY(WaitForOutput("korvel-cli:catcher"));
        ScriptedChooser* chooser = nullptr;
        auto window = StartWindow("Output Port=korvel-cli:catcher\nMessage Pause=0\n", &chooser);
        chooser->openAnswers.append(File(QStringLiteral("sent.syx")));
        // Open takes the file queued on the chooser.
        window->findChild<QPushButton*>(QStringLiteral("leftOpen"))->click();
        // Handles the confirmation the send raises: its text names the port and the message count,
        // and the backup box, ticked by default, is cleared before Send is clicked.
        OnNextModal(window.get(), [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            QVERIFY(box->text().startsWith(
                QStringLiteral("Send the left dump to korvel-cli:catcher? 481 messages")));
            // Nothing plays the W2's MIDI Out here: the send goes without a backup.
            QVERIFY(box->checkBox() != nullptr && box->checkBox()->isChecked());
            QCOMPARE(box->checkBox()->text(), QStringLiteral("Back up the W2 first"));
            box->checkBox()->setChecked(false);
            ClickInMessageBox(box, QStringLiteral("Send"));
        });
        // Once all is sent, the offer to check the W2 is declined.
        QTimer closer;
        // The click on Send does not return until the send is over, so the closing box can only be
        // answered from a timer that keeps firing in the modal loop.
        connect(&closer, &QTimer::timeout, [&closer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->text().startsWith(QStringLiteral("Sent 481 messages"))) {
                closer.stop();
                ClickInMessageBox(box, QStringLiteral("Close"));
            }
        });
        closer.start(20);
        window->findChild<QPushButton*>(QStringLiteral("leftSend"))->click();
        // Checked once the click has returned.
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("statusLine"))
                    ->text()
                    .startsWith(QStringLiteral("Sent 481 messages to korvel-cli:catcher")));
        // The CLI exits on its own after receiving; what it wrote must equal the sent dump byte
        // for byte.
        QVERIFY(receiver.waitForFinished(60000));
        QCOMPARE(build::ReadFile(File(QStringLiteral("got.syx")).toStdString()), dump_);
        // No handler of a modal may have recorded a failure.
        QVERIFY(korvel::qt::testing::ModalFailures().isEmpty());
    }

    void windowReceivesFromAPort() {
        // A port of this test's own, which the window's Input Port setting names.
        const auto feeder = midi_->OpenOwnOutput("feeder");
        QVERIFY2(feeder.ok(), feeder.reason().c_str());
        ScriptedChooser* chooser = nullptr;
        auto window = StartWindow("Input Port=korvel-test:feeder\nReceive Idle=1500\n", &chooser);
        std::thread sender;
        // Messages are sent only once the Receive dialog is open, so the window is already
        // listening. The thread is joined after the click returns, and feeder outlives it.
        OnNextModal(window.get(), [this, &sender, &feeder](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Receive from W2"));
            sender = std::thread([this, &feeder] {
                korvel::DumpImage image;
                (void)image.Load(dump_);
                korvel::midi::SteadyClock clock;
                // Plays the dump's messages in save order; each Step returns the time to sleep
                // until before the next one.
                korvel::midi::SendSession session(**feeder, clock, image.MessagesInSaveOrder(), {});
                while (!session.HasEnded()) {
                    std::this_thread::sleep_until(session.Step());
                }
            });
        });
        window->findChild<QPushButton*>(QStringLiteral("rightReceive"))->click();
        sender.join();
        // Image 1 is the one Receive filled; it must equal the sent dump and be marked changed.
        QCOMPARE(window->core().image(1).WriteToBytes(), dump_);
        QVERIFY(window->core().IsChanged(1));
        // The line names the backup by its file name first; the tooltip holds the whole path.
        const auto* line = window->findChild<QLabel*>(QStringLiteral("statusLine"));
        const QString status = line->text();
        QVERIFY2(status.startsWith(QStringLiteral("All that came is kept in W2 ")),
                 qPrintable(status));
        QVERIFY2(
            status.contains(QStringLiteral(".syx. Received 481 messages from korvel-test:feeder")),
            qPrintable(status));
        // "All that came is kept in " is 25 characters, so mid(25) starts at the backup's name;
        // the text before ".syx. " loses the extension, which is added back.
        const QString name =
            status.section(QStringLiteral(".syx. "), 0, 0).mid(25) + QStringLiteral(".syx");
        // The tooltip holds the absolute path, which must end with that same file name.
        QVERIFY2(line->toolTip().startsWith(QStringLiteral("All that came is kept in /")) &&
                     line->toolTip().endsWith(QStringLiteral("/") + name),
                 qPrintable(line->toolTip()));
        QVERIFY(korvel::qt::testing::ModalFailures().isEmpty());
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MidiWindowTest)
#include "midi_window_test.moc"
