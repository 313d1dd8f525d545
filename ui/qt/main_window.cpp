/*
 * Puts the Workbench core on screen with Qt. The window is the core's PaneViews, turning its calls
 * into updates of the pane widgets, trees and status line, while buttons, keys, menus and drops go
 * back to the core as commands on a pane. Settings load before the core starts and are written
 * once, through Finish, when the dialog is done or destroyed. The pane that last held focus
 * decides where Undo, Redo and the focus-bound commands act.
 */
#include "main_window.h"

#include "messages.h"
#include "window_place.h"

#include "resources.h"
#include "text_codec.h"
#include "ui_main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace korvel::qt {

namespace {

#if defined(Q_OS_WIN)
// The system menu's About entry; Windows keeps the low four bits of these ids for itself.
constexpr int kAboutCommand = 0x0010;
#endif

}  // namespace

// An executable "/opt/bin/korvel2" gives "<config>/korvel2.INI". completeBaseName drops only the
// last suffix, and an empty base falls back to "korvel".
QString DefaultSettingsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return folder + QLatin1Char('/') + (base.isEmpty() ? QStringLiteral("korvel") : base) +
           QStringLiteral(".INI");
}

// prompts_ and services_ are declared before core_, so they already exist when the core binds to
// them.
MainWindow::MainWindow(const QString& settingsPath, QWidget* parent)
    : QDialog(parent),
      ui_(new Ui::MainDialog),
      settingsPath_(settingsPath),
      core_(prompts_, *this, services_) {
    // Resources are registered before setupUi, so the designed form and the icon below can find
    // them.
    InitResources();
    ui_->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/korvel/korvel.xpm")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    icons_ = LoadTreeIcons();
    setAcceptDrops(true);
    // The panes are set up before the window commands and the Undo keys, because those add keys to
    // the panes and copy the left pane's Undo and Redo actions.
    SetUpPanes();
    SetUpWindowCommands();
    AddWindowMenu();
    AddUndoKeys();
    AddNodeMenus();
    SetStartSize();

    // Settings load before core_.Start reads them, and the stored place is restored after
    // SetStartSize, so a saved rectangle overrides the designed size.
    settings_.Load(ToPath(settingsPath_));
    core_.Start(settings_);
    RestorePlace();
    panes_[ui::kLeftPane]->TreeWidget()->setFocus();
}

// A window torn down without being closed (the application quitting under it) still keeps
// its settings.
MainWindow::~MainWindow() {
    Finish();
}

void MainWindow::SetUpPanes() {
    panes_ = {ui_->leftGroup, ui_->rightGroup};
    for (const int pane : {ui::kLeftPane, ui::kRightPane}) {
        PaneWidget* widget = panes_[static_cast<std::size_t>(pane)];
        // Each pane's commands carry that pane's index. The Open menu is handed over as a builder,
        // so each call reads the core's current lists.
        widget->Setup(pane, pane == ui::kLeftPane ? tr("Left") : tr("Right"), icons_, this,
                      [this, pane](ui::CommandId command) { core_.Run(command, pane); });
        widget->OfferRecent([this, pane](QWidget* parent) { return OpenMenu(pane, parent); });
    }
}

QMenu* MainWindow::OpenMenu(int pane, QWidget* parent) {
    // Both submenus are children of this menu, so freeing it frees them; the top menu itself
    // belongs to the given parent.
    auto* menu = new QMenu(parent);
    menu->addMenu(RecentMenu(pane, menu));
    menu->addMenu(BackupsMenu(pane, menu));
    return menu;
}

QMenu* MainWindow::BackupsMenu(int pane, QWidget* parent) {
    auto* menu = new QMenu(QString::fromUtf8(ui::kBackupsHeading), parent);
    menu->setObjectName(QStringLiteral("backupsMenu"));
    menu->setToolTipsVisible(true);
    const BackupList list = core_.Link().BackupsMenu(pane);
    // Each entry shows when and what changed, with the file and its message count as tooltip; %n
    // picks the plural form from backup.messages.
    for (const Backup& backup : list.backups) {
        QAction* action = menu->addAction(
            tr("%1 \u2014 %2").arg(ToDisplay(backup.when), ToDisplay(backup.change)));
        action->setToolTip(tr("%1 (%n messages)", nullptr, backup.messages)
                               .arg(QDir::toNativeSeparators(FromPath(backup.path))));
        connect(action, &QAction::triggered, this,
                [this, pane, file = backup.path] { core_.Link().OnOpenBackup(pane, file); });
    }
    // A problem line follows any backups already listed. The placeholder appears only when there
    // is neither a problem nor a backup, and Show All is always offered.
    if (!list.problem.empty()) {
        menu->addAction(ToDisplay(list.problem))->setEnabled(false);
    } else if (menu->isEmpty()) {
        menu->addAction(QString::fromUtf8(ui::kNoBackupsText))->setEnabled(false);
    }
    menu->addSeparator();
    menu->addAction(QString::fromUtf8(ui::kShowAllBackupsText), this,
                    [this] { core_.Link().OnShowAllBackups(); });
    return menu;
}

QMenu* MainWindow::RecentMenu(int pane, QWidget* parent) {
    auto* menu = new QMenu(QString::fromUtf8(ui::kOpenRecentHeading), parent);
    menu->setObjectName(QStringLiteral("recentMenu"));
    menu->setToolTipsVisible(true);
    for (const ui::RecentEntry& entry : core_.Files().RecentMenu(pane)) {
        const QString path = QDir::toNativeSeparators(FromPath(entry.path));
        QAction* action = menu->addAction(path);
        // A remembered file that no longer exists stays listed but disabled, with a tooltip saying
        // it is gone.
        action->setEnabled(entry.present);
        action->setToolTip(entry.present ? path : QString::fromUtf8(ui::kRecentGoneText).arg(path));
        connect(action, &QAction::triggered, this,
                [this, pane, file = entry.path] { core_.Files().OnOpenNamed(pane, file); });
    }
    // An empty list gets a disabled placeholder, so the submenu never opens blank.
    if (menu->isEmpty()) {
        menu->addAction(QString::fromUtf8(ui::kNoRecentText))->setEnabled(false);
    }
    return menu;
}

// The window's own commands: the transfers and Compare with their buttons between the panes,
// MIDI Setup and About on the window's menu. The transfers' keys act from either tree.
void MainWindow::SetUpWindowCommands() {
    for (const ui::Command& command : ui::Commands()) {
        // Only commands of window scope get their actions made here.
        if (command.scope != ui::CommandScope::window) {
            continue;
        }
        QAction* action = MakeCommandAction(command, {}, this);
        windowActions_[command.id] = action;
        if (command.id == ui::CommandId::compare) {
            // Checked while comparing; the core says when that changes.
            action->setCheckable(true);
            connect(action, &QAction::triggered, this, [this, action] {
                // Compare always runs on the left pane. A checkable action flips its own check
                // before this handler runs, so the check is then set from what the core reports.
                core_.Run(ui::CommandId::compare, ui::kLeftPane);
                action->setChecked(core_.Compare().IsComparing());
            });
        } else {
            connect(action, &QAction::triggered, this,
                    [this, id = command.id] { core_.Run(id, FocusedPane()); });
        }
        // A button whose object name matches the command mirrors the action and follows its check
        // through toggled, including checks set by ComparingChanged.
        if (auto* button = findChild<QPushButton*>(QString::fromUtf8(command.name))) {
            ShowAction(button, action);
            button->setAccessibleName(QString::fromUtf8(command.accessibleName));
            button->setCheckable(action->isCheckable());
            connect(action, &QAction::toggled, button, &QPushButton::setChecked);
        }
        // Tree keys go onto every pane's tree, so they act while either tree has the focus; the
        // other commands become window shortcuts.
        if (command.treeKeys) {
            for (PaneWidget* pane : panes_) {
                pane->AddTreeKeys(action);
            }
        } else {
            addAction(action);
        }
    }
}

void MainWindow::OpenAtStart(const QStringList& files) {
    // Only the first two names are used; any more are ignored.
    for (int i = 0; i < files.size() && i < 2; ++i) {
        core_.Files().OpenAtStart(i == 0 ? ui::kLeftPane : ui::kRightPane, ToPath(files[i]));
    }
}

void MainWindow::RestorePlace() {
    const auto kept = ui::ReadWindowRect(settings_);
    // Without a stored rectangle the start size stays. A rectangle that PlaceOnScreens cannot fit
    // also leaves the window where it is.
    if (!kept) {
        return;
    }
    std::vector<ui::WindowRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    // The same inner rectangle that End saved: moving by the frame would creep at every start.
    if (const auto placed = ui::PlaceOnScreens(*kept, screens)) {
        setGeometry(placed->x, placed->y, placed->width, placed->height);
    }
}

// Undo and Redo keep their keys in the whole window, acting in the pane last in use: one
// window action each takes the pane actions' keys and triggers the pane's.
void MainWindow::AddUndoKeys() {
    const auto add = [this](ui::CommandId command) {
        // The text and shortcuts are copied from the left pane's action, and the window action
        // then triggers the focused pane's own action.
        const QAction* model = panes_[ui::kLeftPane]->Action(command);
        auto* action = new QAction(model->text(), this);
        action->setShortcuts(model->shortcuts());
        connect(action, &QAction::triggered, this, [this, command] {
            panes_[static_cast<std::size_t>(FocusedPane())]->Action(command)->trigger();
        });
        addAction(action);
    };
    add(ui::CommandId::undo);
    add(ui::CommandId::redo);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { NoteFocus(now); });
}

void MainWindow::NoteFocus(QWidget* widget) {
    // Walks up from the new focus widget. Focus outside both panes, or a null widget when focus
    // leaves the application, keeps the last pane, so Undo still acts where the user last worked.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == panes_[ui::kLeftPane] || w == panes_[ui::kRightPane]) {
            focusedPane_ = w == panes_[ui::kLeftPane] ? ui::kLeftPane : ui::kRightPane;
            return;
        }
    }
}

void MainWindow::AddWindowMenu() {
    // There is no system menu to extend outside Windows: About sits in the window's context
    // menu and on F1, since the program brings no help file.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        // The menu is rebuilt on every request from the commands marked for the window menu, in
        // table order, reusing the actions made in SetUpWindowCommands.
        for (const ui::Command& command : ui::Commands()) {
            if (command.windowMenu) {
                menu.addAction(windowActions_.at(command.id));
            }
        }
        menu.exec(mapToGlobal(at));
    });
#if defined(Q_OS_WIN)
    // On Windows, About also goes into the system menu after a separator.
    if (HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kAboutCommand, L"&About Korvel...");
    }
#endif
}

#if defined(Q_OS_WIN)
bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const auto* msg = static_cast<const MSG*>(message);
    // The mask drops the low four bits Windows uses, so the command matches whatever the system
    // set there. Returning true stops default handling.
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand) {
        core_.ShowAbout();
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#endif

// The designed size is 451 x 221 dialog units: a quarter of the average character width and an
// eighth of the line height of the dialog's font.
void MainWindow::SetStartSize() {
    const QFontMetrics metrics(font());
    // Averaging fifty-two letters: if they span 364 pixels, unitX is 7. With a line height of 16,
    // the size is 451*7/4 = 789 by 221*16/8 = 442, and never below the minimum size hint.
    const int unitX = metrics.horizontalAdvance(
                          QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                      52;
    const int unitY = metrics.height();
    resize(QSize(451 * unitX / 4, 221 * unitY / 8).expandedTo(minimumSizeHint()));
}

void MainWindow::reject() {
    // When the core's question is declined, the window stays open.
    if (core_.MayEnd()) {
        QDialog::reject();
    }
}

void MainWindow::done(int result) {
    // Settings are written before the base class closes the dialog.
    Finish();
    QDialog::done(result);
}

void MainWindow::Finish() {
    // done and then the destructor both call here; the flag makes the second call do nothing.
    if (finished_) {
        return;
    }
    finished_ = true;
    // The core writes its values first. The window rectangle and the settings folder follow, and
    // the file is saved last.
    core_.End(settings_);
    const QRect place = geometry();
    ui::WriteWindowRect(settings_, {place.x(), place.y(), place.width(), place.height()});
    QDir().mkpath(QFileInfo(settingsPath_).absolutePath());
    // A settings file that cannot be written is not worth a message: the next run simply sees
    // the old values.
    (void)settings_.Save(ToPath(settingsPath_));
}

std::optional<ui::ItemTag> MainWindow::SelectedTag(int pane) {
    return panes_[static_cast<std::size_t>(pane)]->Tree().SelectedTag();
}

void MainWindow::ShowStatus(const std::string& line, const std::string& tooltip) {
    const QString text = ToDisplay(line);
    ui_->statusLine->setText(text);
    ui_->statusLine->setToolTip(ToDisplay(tooltip));
    // Screen readers announce the name; the line's text is what they must hear.
    ui_->statusLine->setAccessibleName(text.isEmpty() ? tr("Status") : tr("Status: ") + text);
}

void MainWindow::ShowFileName(int pane, const std::string& name) {
    panes_[static_cast<std::size_t>(pane)]->FileNameBox()->setText(FromPath(name));
}

void MainWindow::ShowUnsaved(int pane, bool unsaved) {
    panes_[static_cast<std::size_t>(pane)]->ShowUnsaved(unsaved);
}

void MainWindow::TreeRebuilt(int pane) {
    // The views read the core's forest at the time of the call, which the core has just rebuilt or
    // refreshed.
    panes_[static_cast<std::size_t>(pane)]->Tree().Rebuild(core_.tree(pane));
}

void MainWindow::TreeRefreshed(int pane, const std::vector<ui::NodeChange>& changes) {
    panes_[static_cast<std::size_t>(pane)]->Tree().Apply(core_.tree(pane), changes);
}

void MainWindow::HistoryChanged(int pane) {
    // The step texts come from the edit tool after the core moved the pane's history.
    panes_[static_cast<std::size_t>(pane)]->ShowSteps(ToDisplay(core_.Edits().UndoText(pane)),
                                                      ToDisplay(core_.Edits().RedoText(pane)));
}

void MainWindow::ComparingChanged(bool on) {
    for (const int pane : {ui::kLeftPane, ui::kRightPane}) {
        // Both trees switch together, and checking the compare action also checks its button
        // through toggled.
        panes_[static_cast<std::size_t>(pane)]->Tree().ShowComparing(on, core_.tree(pane));
    }
    windowActions_.at(ui::CommandId::compare)->setChecked(on);
}

void MainWindow::SelectNode(int pane, const ui::NodePath& path) {
    panes_[static_cast<std::size_t>(pane)]->Tree().Select(path);
}

}  // namespace korvel::qt
