/*
 * Implements the core's host for a page in the browser. Each prompt, dialog and view update
 * becomes a small JSON request, keyed by "kind", that is handed to Ask or Tell, and the page's
 * text answer is decoded per method: empty usually means cancel, a leading "=" marks a returned
 * value, numbers are read with NumberIn, and the MIDI setup answer is a list of lines. Tree and
 * history updates read the workbench given through Show and are skipped while there is none. The
 * receive and send dialogs loop here, alternating a wait request to the page with steps of their
 * session until the session lets them close.
 */
#include "web_host.h"

#include "backups.h"
#include "stored_text.h"

#include "receive_run.h"
#include "workbench.h"

#include "json_text.h"
#include "page.h"
#include "page_json.h"

#include <algorithm>
#include <ctime>
#include <sstream>

namespace korvel::web {

namespace {

// Every request is a JSON object whose "kind" names what the page should do; callers chain further
// fields onto it.
JsonObject Request(const char* kind) {
    return JsonObject().Add("kind", kind);
}

// Prompts share the text and caption fields, and each caller adds its own buttons or flags.
JsonObject Question(const char* kind, const std::string& text, const std::string& caption) {
    return Request(kind).Add("text", text).Add("caption", caption);
}

// An empty answer means the page's picker was cancelled, so "" gives nullopt and any other text is
// the chosen path.
std::optional<std::string> Chosen(const std::string& answer) {
    return answer.empty() ? std::nullopt : std::optional(answer);
}

// The page keeps the files and answers once they are kept: "=" and a note on where they went,
// or why they are not.
Result<std::string> Kept(const std::vector<std::string>& paths, bool backup) {
    // The JSON array is built by hand: a comma goes before every element except the first, which
    // is when the list is still just "[". For example, paths a and b give ["a","b"].
    std::string list = "[";
    for (const std::string& path : paths) {
        list += (list.size() > 1 ? "," : "") + JsonString(path);
    }
    const std::string answer =
        Ask(Request("keep").AddJson("paths", list + "]").Add("backup", backup).Text());
    // An answer of "=Downloads" succeeds with "Downloads"; any other non-empty answer is itself
    // the failure reason, and an empty one gets a default reason.
    if (answer.starts_with('=')) {
        return answer.substr(1);
    }
    return Result<std::string>::Failure(answer.empty() ? "the page did not answer" : answer);
}

}  // namespace

void WebHost::ShowMessage(const std::string& text, const std::string& caption,
                          ui::Severity severity) {
    // The answer is discarded; only the error flag distinguishes severities, so any severity other
    // than error is shown alike.
    Ask(Question("message", text, caption).Add("error", severity == ui::Severity::error).Text());
}

bool WebHost::AskYesNo(const std::string& text, const std::string& caption) {
    // Only the exact answer "yes" counts; anything else, including an empty answer, is a no.
    return Ask(Question("yesNo", text, caption).Text()) == "yes";
}

bool WebHost::AskToProceed(const std::string& text, const std::string& caption,
                           const std::string& proceedLabel, const std::string& cancelLabel) {
    // Uses the same "proceed" kind as AskToProceedWith but without a check box; only the answer
    // "proceed" returns true.
    return Ask(Question("proceed", text, caption)
                   .Add("proceed", proceedLabel)
                   .Add("cancel", cancelLabel)
                   .Text()) == "proceed";
}

std::optional<bool> WebHost::AskToProceedWith(const std::string& text, const std::string& caption,
                                              const std::string& proceedLabel,
                                              const std::string& cancelLabel,
                                              const std::string& checkLabel, bool checked) {
    // "checked" or "unchecked" to proceed, "" for the cancel button.
    const std::string answer = Ask(Question("proceed", text, caption)
                                       .Add("proceed", proceedLabel)
                                       .Add("cancel", cancelLabel)
                                       .Add("check", checkLabel)
                                       .Add("checked", checked)
                                       .Text());
    // Any answer other than the two check states, including "", counts as cancel: "unchecked"
    // gives false and "" gives nullopt.
    if (answer != "checked" && answer != "unchecked") {
        return std::nullopt;
    }
    return answer == "checked";
}

std::optional<ui::ItemTag> WebHost::SelectedTag(int pane) {
    // A missing or negative number means nothing is selected, so "-1" gives nullopt and "3" gives
    // tag 3.
    const auto tag = NumberIn(Tell(Request("selectedTag").Add("pane", pane).Text()));
    if (!tag || *tag < 0) {
        return std::nullopt;
    }
    return static_cast<ui::ItemTag>(*tag);
}

void WebHost::ShowStatus(const std::string& line, const std::string& tooltip) {
    Tell(Request("status").Add("text", line).Add("tooltip", tooltip).Text());
}

void WebHost::ShowFileName(int pane, const std::string& name) {
    Tell(Request("fileName").Add("pane", pane).Add("name", name).Text());
}

void WebHost::ShowUnsaved(int pane, bool unsaved) {
    Tell(Request("unsaved").Add("pane", pane).Add("unsaved", unsaved).Text());
}

void WebHost::TreeRebuilt(int pane) {
    // Before Show hands over a workbench there is no tree to send, so the update is dropped.
    if (bench_ != nullptr) {
        Tell(Request("tree")
                 .Add("pane", pane)
                 .AddJson("forest", ForestJson(bench_->tree(pane)))
                 .Text());
    }
}

// The page redraws the nodes it is told of; the forest comes whole, as the tree knows it.
void WebHost::TreeRefreshed(int pane, const std::vector<ui::NodeChange>& changes) {
    if (bench_ == nullptr) {
        return;
    }
    // The same comma rule as in Kept applies; each change contributes only its path, and an empty
    // change list sends "[]".
    std::string paths = "[";
    for (const ui::NodeChange& change : changes) {
        paths += (paths.size() > 1 ? "," : "") + PathJson(change.path);
    }
    Tell(Request("treeChanged")
             .Add("pane", pane)
             .AddJson("forest", ForestJson(bench_->tree(pane)))
             .AddJson("changed", paths + "]")
             .Text());
}

void WebHost::HistoryChanged(int pane) {
    // Sends the pane's current undo and redo labels, read from the workbench's edit history.
    if (bench_ != nullptr) {
        Tell(Request("steps")
                 .Add("pane", pane)
                 .Add("undo", bench_->Edits().UndoText(pane))
                 .Add("redo", bench_->Edits().RedoText(pane))
                 .Text());
    }
}

void WebHost::ComparingChanged(bool on) {
    Tell(Request("comparing").Add("on", on).Text());
}

void WebHost::SelectNode(int pane, const ui::NodePath& path) {
    Tell(Request("select").Add("pane", pane).AddJson("path", PathJson(path)).Text());
}

// The folder argument is not passed on; the page decides where to look.
std::optional<std::string> WebHost::ChooseOpenFile(int pane, const std::string&) {
    return Chosen(Ask(Request("chooseOpen").Add("pane", pane).Text()));
}

// Only the proposed name goes to the page; the folder argument is ignored here too.
std::optional<std::string> WebHost::ChooseSaveFile(int pane, const std::string&,
                                                   const std::string& proposedName) {
    return Chosen(
        Ask(Request("chooseSave").Add("pane", pane).Add("proposed", proposedName).Text()));
}

Result<std::string> WebHost::KeepSaved(const std::vector<std::string>& paths) {
    return Kept(paths, false);
}

std::optional<int> WebHost::RunLayoutDialog(int choice) {
    // An empty or non-numeric answer counts as cancel; the number is narrowed to int.
    const auto answer = NumberIn(Ask(Request("layout").Add("choice", choice).Text()));
    if (!answer) {
        return std::nullopt;
    }
    return static_cast<int>(*answer);
}

std::optional<ui::RenameAnswer> WebHost::RunRenameDialog(const std::string& text) {
    // "=" and the text after OK; "" after Cancel.
    const std::string answer = Ask(Request("rename").Add("text", text).Text());
    // A bare "=" is not a cancel: it yields an empty typed name.
    if (answer.empty() || answer[0] != '=') {
        return std::nullopt;
    }
    // Edited when it differs from the name as the page showed it.
    const std::string typed = answer.substr(1);
    // Comparing against the UTF-8 form of the stored text means an untouched name is not reported
    // as edited, because the page showed it in UTF-8.
    return ui::RenameAnswer{typed, typed != StoredTextToUtf8(text)};
}

void WebHost::ShowAbout() {
    Ask(Request("about").Text());
}

void WebHost::RunReceiveDialog(ui::ReceiveRun& run, const midi::MidiPortList& ports,
                               const std::string& preselected, ui::ReceivePurpose purpose) {
    // The reason carried by Offer's outcome becomes the dialog's first status line.
    const Outcome offered = run.Offer(ports, preselected);
    Tell(Request("receiveOpen")
             .Add("title", ui::ReceiveDialogTitle(purpose))
             .AddJson("choices", PortChoicesJson(run.Choices()))
             .Add("status", offered.reason())
             .Text());
    // Each pass asks the page to wait up to kDialogPoll and report what the musician did. "done"
    // and "cancel" end the run, while any other answer, including an empty one, falls through to a
    // poll and an update.
    while (!run.HasEnded()) {
        const std::string action = Ask(
            Request("receiveWait").Add("ms", static_cast<int>(midi::kDialogPoll.count())).Text());
        if (action == "done") {
            run.Finish();
            break;
        }
        if (action == "cancel") {
            run.Cancel();
            break;
        }
        std::optional<Outcome> listening;
        // "choose:" is seven characters long, so "choose:Port A" chooses "Port A".
        if (action.starts_with("choose:")) {
            listening = run.Choose(action.substr(7));
        } else if (action == "refresh") {
            listening = run.Refresh();
        } else if (action == "setup") {
            listening = run.SetUp();
        }
        // The poll runs on every pass, including after an empty or unknown action, so incoming
        // bytes are taken even while the musician does nothing.
        run.Poll();
        JsonObject update = Request("receiveUpdate").Add("mayChangePort", run.MayChangePort());
        // After an action, the page gets fresh port choices and that action's status; otherwise it
        // only gets the listening status, and only while listening.
        if (listening) {
            update.AddJson("choices", PortChoicesJson(run.Choices()))
                .Add("status", listening->reason());
        } else if (run.IsListening()) {
            update.Add("status", run.StatusText());
        }
        Tell(update.Text());
    }
    // The close is sent whether the loop broke on done or cancel, or the run ended by itself.
    Tell(Request("receiveClose").Text());
}

void WebHost::RunSendDialog(midi::SendSession& session, const std::string&) {
    Tell(Request("sendOpen").Add("total", static_cast<long long>(session.Total())).Text());
    for (;;) {
        // Step does the work due now, and its result gives the instant the session next wants to
        // run.
        const midi::Instant wakeUp = session.WakeUpAfter(session.Step());
        Tell(Request("sendUpdate")
                 .Add("text", session.ProgressText())
                 .Add("sent", static_cast<long long>(session.Sent()))
                 .Text());
        // This is the only exit, so the dialog stays open after a cancel until the session says
        // the port may close.
        if (session.MayClosePort(clock_.Now())) {
            break;
        }
        // Rounding up keeps the wait from ending before wakeUp. The clamp caps it at one second
        // and floors a past time at zero; for example, 2.5 s ahead sends 1000000 and 3 ms late
        // sends 0.
        const auto wait = std::chrono::ceil<std::chrono::microseconds>(wakeUp - clock_.Now());
        // Cancel hands nothing more on; the dialog closes once what the browser still holds
        // is out, or was cleared.
        if (Ask(Request("sendWait")
                    .Add("us", std::clamp<long long>(wait.count(), 0, 1'000'000))
                    .Text()) == "cancel") {
            // After Cancel the loop keeps stepping and updating until MayClosePort allows the
            // break.
            session.Cancel();
        }
    }
    Tell(Request("sendClose").Text());
}

std::optional<ui::MidiSettings> WebHost::RunMidiSetup(const ui::MidiSettings& settings,
                                                      const midi::MidiPortList& ports) {
    // After OK, four lines: input port, output port, pause, idle time.
    const std::string answer =
        Ask(Request("midiSetup")
                .AddJson("inputs",
                         PortChoicesJson(ui::MakePortChoices(ports.inputs, settings.inputPort)))
                .AddJson("outputs",
                         PortChoicesJson(ui::MakePortChoices(ports.outputs, settings.outputPort)))
                .Add("pause", settings.pauseMs)
                .Add("idle", settings.idleMs)
                .Add("pauseMin", midi::kMinMessagePauseMs)
                .Add("pauseMax", midi::kMaxMessagePauseMs)
                .Add("idleMin", midi::kMinReceiveIdleMs)
                .Add("idleMax", midi::kMaxReceiveIdleMs)
                .Add("api", ports.api)
                .Text());
    if (answer.empty()) {
        return std::nullopt;
    }
    // Pause and idle come back as text. A missing, empty or non-numeric line gives atoi 0, which
    // the clamp raises to the minimum; for example, "abc" becomes kMinMessagePauseMs.
    std::istringstream lines(answer);
    // Starting from a copy keeps any fields of the settings that the page does not send back.
    ui::MidiSettings chosen = settings;
    std::string pause;
    std::string idle;
    std::getline(lines, chosen.inputPort);
    std::getline(lines, chosen.outputPort);
    std::getline(lines, pause);
    std::getline(lines, idle);
    chosen.pauseMs =
        std::clamp(std::atoi(pause.c_str()), midi::kMinMessagePauseMs, midi::kMaxMessagePauseMs);
    chosen.idleMs =
        std::clamp(std::atoi(idle.c_str()), midi::kMinReceiveIdleMs, midi::kMaxReceiveIdleMs);
    return chosen;
}

std::string WebHost::ReceivedFolder() {
    // Received dumps are kept in the same default folder as backups.
    return DefaultBackupFolder();
}

std::string WebHost::LocalTimeStamp() {
    // The stamp comes from the current wall-clock time, formatted as for backups.
    return BackupStamp(std::time(nullptr));
}

Outcome WebHost::KeepBackup(const std::string& path) {
    // Kept is asked with backup set. On success the note about where the file went is dropped, and
    // only a failure's reason is passed on.
    const auto kept = Kept({path}, true);
    return kept ? Outcome::Success() : Outcome::Failure(kept.reason());
}

bool WebHost::ShowFolder(const std::string& folder) {
    Tell(Request("showFolder").Add("folder", folder).Text());
    // Always reports true, because the page's answer is not read.
    return true;
}

}  // namespace korvel::web
