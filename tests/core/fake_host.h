// A host that plays back scripted answers and records what it was asked. A prompt with no
// answer left is a test failure, not a silent cancel.
#pragma once

#include "host.h"
#include "receive_run.h"
#include "send_session.h"
#include "settings.h"

#include "fake_midi.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvel::ui::testing {

using midi::testing::FakeClock;
using midi::testing::FakeMidiSystem;

// One message shown or one question asked. The defaulted == lets a test compare whole records.
// Questions keep the default severity, since none is passed to them.
struct Message {
    std::string text;
    std::string caption;
    Severity severity = Severity::notice;
    friend bool operator==(const Message&, const Message&) = default;
};

// gtest finds this through argument-dependent lookup, so failed comparisons print "caption: text"
// instead of raw bytes.
inline void PrintTo(const Message& m, std::ostream* os) {
    *os << m.caption << ": " << m.text;
}

// Each answer queue is used front first by Next, and each record grows by one entry per call. The
// per-pane arrays are indexed by the pane number unchecked, so only panes 0 and 1 may be passed.
class FakeHost : public Host {
  public:
    // Scripted answers, used in order.
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<int>> layoutAnswers;
    std::deque<std::optional<std::string>> renameAnswers;
    // Returned by SelectedTag as it stands. It is not used up, so the same tag answers every call
    // until the test changes it.
    std::optional<ItemTag> selected[2];
    std::deque<bool> proceedAnswers;
    // The state of a question's check box when the user proceeds; as preset when none is left.
    std::deque<bool> checkAnswers;
    // Each entry is returned as it is, including an empty one.
    std::deque<std::optional<MidiSettings>> setupAnswers;
    // Plays the user at the receive dialog; the dialog itself listens on the preselected port.
    std::function<void(ReceiveRun&)> atReceive;
    // The send dialog steps the send on the fake clock; it cancels after this many messages.
    std::optional<std::size_t> cancelSendAfter;
    // Midi and MidiClock hand out these same objects on every call. So a test can add ports to
    // midi and move clock, and the code under test sees both.
    FakeClock clock;
    FakeMidiSystem midi;
    std::string receivedFolder;
    // Keeping what was written: the failure to answer with ("" keeps it), the note of a kept
    // save, and what runs as it is asked.
    std::string keepFailure;
    std::string keptNote;
    std::function<void(const std::vector<std::string>&)> atKeep;

    // What was asked and shown.
    std::vector<Message> messages;
    std::vector<Message> questions;
    int aboutShown = 0;
    std::vector<std::string> openFolders;
    std::vector<std::pair<std::string, std::string>> saveProposals;  // folder, name
    std::vector<int> layoutPresets;
    std::vector<std::string> renamePresets;
    std::vector<std::string> statusLines;
    std::vector<std::string> statusTips;  // the tooltip of each status line
    std::string fileNames[2];
    bool unsaved[2] = {false, false};
    int rebuilds[2] = {0, 0};
    int refreshes[2] = {0, 0};
    std::vector<NodeChange> lastChanges[2];
    int historyChanges[2] = {0, 0};
    std::vector<std::string> receivePreselections;
    std::vector<ReceivePurpose> receivePurposes;
    std::vector<std::string> proceedLabels;
    std::vector<std::pair<std::string, bool>> checkPresets;
    std::vector<std::string> shownFolders;
    // KeepBackup adds a one-path entry.
    std::vector<std::vector<std::string>> kept;  // each call's paths, saves and backups alike
    bool comparing = false;
    std::optional<NodePath> selectedPaths[2];

    // The pane is ignored. Only the proposed folder is recorded before the next scripted answer is
    // taken.
    std::optional<std::string> ChooseOpenFile(int, const std::string& folder) override {
        openFolders.push_back(folder);
        return Next(openAnswers, "open file");
    }
    std::optional<std::string> ChooseSaveFile(int, const std::string& folder,
                                              const std::string& name) override {
        saveProposals.emplace_back(folder, name);
        return Next(saveAnswers, "save file");
    }
    void ShowMessage(const std::string& text, const std::string& caption,
                     Severity severity) override {
        messages.push_back({text, caption, severity});
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back({text, caption});
        return Next(yesNoAnswers, "yes/no question");
    }
    std::optional<int> RunLayoutDialog(int choice) override {
        layoutPresets.push_back(choice);
        return Next(layoutAnswers, "layout dialog");
    }
    void ShowAbout() override { ++aboutShown; }
    std::optional<RenameAnswer> RunRenameDialog(const std::string& text) override {
        renamePresets.push_back(text);
        const auto answer = Next(renameAnswers, "rename dialog");
        // A given name is wrapped in a RenameAnswer. An empty answer stays empty, as a cancel
        // would.
        return answer ? std::optional(RenameAnswer{*answer}) : std::nullopt;
    }
    std::optional<ItemTag> SelectedTag(int pane) override { return selected[pane]; }
    void ShowStatus(const std::string& line, const std::string& tooltip) override {
        statusLines.push_back(line);
        statusTips.push_back(tooltip);
    }
    void ShowFileName(int pane, const std::string& name) override { fileNames[pane] = name; }
    void ShowUnsaved(int pane, bool shown) override { unsaved[pane] = shown; }
    void TreeRebuilt(int pane) override { ++rebuilds[pane]; }
    void TreeRefreshed(int pane, const std::vector<NodeChange>& changes) override {
        ++refreshes[pane];
        lastChanges[pane] = changes;
    }
    void HistoryChanged(int pane) override { ++historyChanges[pane]; }
    void ComparingChanged(bool on) override { comparing = on; }
    void SelectNode(int pane, const NodePath& path) override { selectedPaths[pane] = path; }
    // Shares proceedAnswers with AskToProceedWith, and records into questions alongside the yes/no
    // questions. So questions holds both kinds in call order. The fourth argument is ignored.
    bool AskToProceed(const std::string& text, const std::string& caption,
                      const std::string& proceedLabel, const std::string&) override {
        proceedLabels.push_back(proceedLabel);
        questions.push_back({text, caption});
        return Next(proceedAnswers, "send question");
    }
    // The check box preset is recorded even when the user declines. A decline returns nothing and
    // leaves checkAnswers alone. Proceeding returns the next check answer, or the preset when the
    // queue is empty: with checked true and no answer left, the result is true.
    std::optional<bool> AskToProceedWith(const std::string& text, const std::string& caption,
                                         const std::string& proceedLabel, const std::string&,
                                         const std::string& checkLabel, bool checked) override {
        proceedLabels.push_back(proceedLabel);
        questions.push_back({text, caption});
        checkPresets.emplace_back(checkLabel, checked);
        if (!Next(proceedAnswers, "send question")) {
            return std::nullopt;
        }
        return checkAnswers.empty() ? checked : Next(checkAnswers, "check box");
    }
    midi::MidiSystem& Midi() override { return midi; }
    midi::Clock& MidiClock() override { return clock; }
    // Records the purpose and the preselected port, then listens on that port if one is named,
    // ignoring Listen's result. Without an atReceive script nobody plays the user, so the call is
    // a test failure.
    void RunReceiveDialog(ReceiveRun& run, const midi::MidiPortList&,
                          const std::string& preselected, ReceivePurpose purpose) override {
        receivePurposes.push_back(purpose);
        receivePreselections.push_back(preselected);
        if (!preselected.empty()) {
            (void)run.Listen(preselected);
        }
        if (atReceive) {
            atReceive(run);
        } else {
            ADD_FAILURE() << "unexpected receive dialog";
        }
    }
    // The predicate given to RunSendToClose turns true once Sent reaches cancelSendAfter. For
    // example, a value of 10 cancels after 10 messages. When it is unset the predicate never turns
    // true.
    void RunSendDialog(midi::SendSession& session, const std::string&) override {
        midi::testing::RunSendToClose(session, clock, [this, &session] {
            return cancelSendAfter && session.Sent() >= *cancelSendAfter;
        });
    }
    std::optional<MidiSettings> RunMidiSetup(const MidiSettings&,
                                             const midi::MidiPortList&) override {
        return Next(setupAnswers, "MIDI setup");
    }
    Result<std::string> KeepSaved(const std::vector<std::string>& paths) override {
        Keep(paths);
        return keepFailure.empty() ? Result<std::string>(keptNote)
                                   : Result<std::string>::Failure(keepFailure);
    }
    Outcome KeepBackup(const std::string& path) override {
        Keep({path});
        return keepFailure.empty() ? Outcome::Success() : Outcome::Failure(keepFailure);
    }
    std::string ReceivedFolder() override { return receivedFolder; }
    // A fixed stamp, the same text on every call.
    std::string LocalTimeStamp() override { return "2026-12-08 21-05-33"; }
    // Records the folder and always reports success.
    bool ShowFolder(const std::string& folder) override {
        shownFolders.push_back(folder);
        return true;
    }

  private:
    // The paths are recorded before atKeep runs, so the hook already finds its own call in kept.
    void Keep(const std::vector<std::string>& paths) {
        kept.push_back(paths);
        if (atKeep) {
            atKeep(paths);
        }
    }
    // An empty queue adds a failure without stopping the test and returns a value-initialized T.
    // That is an empty optional for the optional queues and false for the bool queues, so the code
    // under test sees a cancel or a "no".
    template <typename T>
    T Next(std::deque<T>& answers, const char* what) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return T{};
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A settings store in memory that records the order of writes.
class MemorySettings : public SettingsStore {
  public:
    // Keyed by (section, key).
    std::map<std::pair<std::string, std::string>, std::string> values;
    // Only key names are recorded, not sections. WriteInt goes through WriteString, so each write
    // is recorded once.
    std::vector<std::string> writeOrder;

    std::string GetString(const std::string& s, const std::string& k,
                          const std::string& fallback) override {
        const auto it = values.find({s, k});
        return it == values.end() ? fallback : it->second;
    }
    int GetInt(const std::string& s, const std::string& k, int fallback) override {
        const auto it = values.find({s, k});
        // Parses with std::stoi, which reads leading digits ("12x" gives 12) and throws when the
        // text starts with no number.
        return it == values.end() ? fallback : std::stoi(it->second);
    }
    void WriteString(const std::string& s, const std::string& k, const std::string& v) override {
        values[{s, k}] = v;
        writeOrder.push_back(k);
    }
    void WriteInt(const std::string& s, const std::string& k, int v) override {
        WriteString(s, k, std::to_string(v));
    }
};

}  // namespace korvel::ui::testing
