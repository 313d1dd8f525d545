// The window's receive, backup before a send, send and read-back check against every fault of
// the link to the W2: what reached the port is kept, a backup counts as whole only when nothing
// was missing, a send succeeds only when every message went to a live port, and every failure
// says what was and was not done.
#include "dump_builder.h"

#include "messages.h"

#include "midi_faults.h"
#include "session.h"

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

using korvel::testing::Bytes;
using korvel::testing::ReadFile;
using midi::testing::FaultCase;
using namespace std::chrono_literals;

// The backup name each test expects in the received folder: the first backup made under the time
// the session's fake clock gives.
constexpr const char* kBackupName = "W2 2026-12-08 21-05-33.syx";
// The idle time given to MIDI Setup in SetUp. W2SendsWithTheFault hands this value plus one second
// to the fake W2.
constexpr int kIdleMs = 2000;

// Each test runs once per FaultCase. Every run starts with the left pane holding FullDump(5), both
// fake ports registered and MIDI Setup already answered with W2:out and W2:in.
class WindowUnderFaults : public testing::Session, public ::testing::WithParamInterface<FaultCase> {
  protected:
    void SetUp() override {
        Session::SetUp();
        host.receivedFolder = dir.File("received");
        Open(kLeftPane, Dump("left.syx", dump));
        output = &host.midi.AddOutput("W2:in", host.clock);
        input = &host.midi.AddInput("W2:out");
        host.setupAnswers.push_back(MidiSettings{"W2:out", "W2:in", 0, kIdleMs});
        // Running the setup stores the queued answer, so later receives and sends use these ports
        // without asking again.
        dialog.Run(CommandId::midiSetup, kLeftPane);
        // The receive dialog polls until the receive ends by itself.
        host.atReceive = [this](ReceiveRun& run) {
            // The bound keeps a receive that never ends from hanging the run; the assertion below
            // then fails instead. Each pass advances the fake clock by one dialog poll, so idle
            // endings come at the same point they would in the dialog.
            for (int i = 0; i < 100000 && !run.HasEnded(); ++i) {
                run.Poll();
                host.clock.Advance(midi::kDialogPoll);
            }
            ASSERT_TRUE(run.HasEnded());
        };
    }
    void W2SendsWithTheFault() {
        midi::testing::W2Sends(*input, host.clock, dump, GetParam().fault,
                               std::chrono::milliseconds(kIdleMs) + 1s);
    }
    std::string Backup() const { return dir.File(std::string("received/") + kBackupName); }
    // Every byte that reached the port is in the backup.
    void ExpectAllKept() const {
        // Real-time bytes are removed from what was delivered before the comparison. Every other
        // byte that reached the input must be in the backup, in order.
        EXPECT_EQ(ReadFile(Backup()), midi::testing::WithoutRealTime(input->delivered));
    }

    const Bytes dump = korvel::testing::FullDump(5);
    midi::testing::FakeOutput* output = nullptr;
    midi::testing::FakeInput* input = nullptr;
};

TEST_P(WindowUnderFaults, Receive) {
    const FaultCase& c = GetParam();
    W2SendsWithTheFault();
    dialog.Run(CommandId::receive, kRightPane);
    ExpectAllKept();
    const std::string& line = host.statusLines.back();
    // The line names the backup, then the count of messages the case expects to come back.
    EXPECT_EQ(line.rfind(std::string("All that came is kept in ") + kBackupName + ". Received " +
                             std::to_string(c.messagesBack) + " messages from W2:out",
                         0),
              0u)
        << line;
    EXPECT_EQ(host.statusTips.back(), "All that came is kept in " + Backup());
    // A whole receive adds no clause after a semicolon. A damaged one names the case's missing
    // part after "; ".
    if (c.missing.empty()) {
        EXPECT_EQ(line.find(';'), std::string::npos) << line;
    } else {
        EXPECT_NE(line.find("; " + c.missing), std::string::npos) << line;
    }
}

TEST_P(WindowUnderFaults, BackupBeforeSend) {
    const FaultCase& c = GetParam();
    W2SendsWithTheFault();
    // Answers are queued in the order the window asks: the backup box checked, proceed to send,
    // then either no check after the send or no "send anyway".
    host.checkAnswers = {true};
    host.proceedAnswers = {true};
    if (c.backupWhole) {
        host.proceedAnswers.push_back(false);  // no check after the send
    } else {
        host.yesNoAnswers = {false};  // not "send anyway"
    }
    dialog.Run(CommandId::send, kLeftPane);
    ExpectAllKept();
    const std::string& line = host.statusLines.back();
    if (c.backupWhole) {
        EXPECT_EQ(korvel::testing::Concat(output->sent), dump);
        EXPECT_NE(line.find(std::string("; what the W2 held before is kept in ") + kBackupName),
                  std::string::npos)
            << line;
        EXPECT_EQ(host.statusTips.back(), "What the W2 held before is kept in " + Backup());
    } else {
        // A backup that is not whole stops the send. Nothing goes out, and the question names what
        // was missing and where the partial backup is kept.
        EXPECT_TRUE(output->sent.empty());
        EXPECT_EQ(host.questions.back().text, "The W2's memory is not backed up: " + c.missing +
                                                  " (it is kept in " + Backup() +
                                                  ").\nSend anyway and replace what it holds?");
        EXPECT_EQ(line, "Nothing was sent.");
    }
}

TEST_P(WindowUnderFaults, Send) {
    const FaultCase& c = GetParam();
    // The fault acts on the output here. sentWhileBroken must stay 0, so no message is sent after
    // the port has failed.
    midi::testing::W2Takes(*output, c.fault);
    host.checkAnswers = {false};
    host.proceedAnswers = {true};
    if (c.sendSucceeds) {
        host.proceedAnswers.push_back(false);  // no check after the send
    }
    dialog.Run(CommandId::send, kLeftPane);
    EXPECT_EQ(output->sentWhileBroken, 0);
    const std::string& line = host.statusLines.back();
    if (c.sendSucceeds) {
        EXPECT_EQ(korvel::testing::Concat(output->sent), dump);
        EXPECT_EQ(line.rfind("Sent 481 messages to W2:in in ", 0), 0u) << line;
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_EQ(host.proceedLabels.back(), "Check the W2...");
        return;
    }
    const std::size_t sent = output->sent.size();
    // If all 481 messages went out before the failure, the line says "Sent 481 messages";
    // otherwise it says "Sent n of 481 messages".
    const std::string went = sent == 481 ? std::string("Sent 481 messages")
                                         : "Sent " + std::to_string(sent) + " of 481 messages";
    EXPECT_EQ(line.rfind(went + " to W2:in in ", 0), 0u) << line;
    EXPECT_NE(line.find("; then the port failed: "), std::string::npos) << line;
    ASSERT_FALSE(host.messages.empty());
    // The failure also appears as an error message holding the status line with a period added.
    // The proceed button keeps its "Send" label, so no check is offered.
    EXPECT_EQ(host.messages.back(), (testing::Message{line + ".", kErrorCaption, Severity::error}));
    EXPECT_EQ(host.proceedLabels.back(), "Send");  // no check offered
}

TEST_P(WindowUnderFaults, CheckReadBack) {
    const FaultCase& c = GetParam();
    W2SendsWithTheFault();
    dialog.Run(CommandId::checkW2, kLeftPane);
    ExpectAllKept();
    ASSERT_FALSE(host.messages.empty());
    const testing::Message& report = host.messages.back();
    EXPECT_EQ(report.caption, kCheckCaption);
    // The notice severity and the "all 481" opening appear only in cases marked checkAllBack. The
    // paragraph saying what came back was not whole appears exactly when the case names something
    // missing.
    EXPECT_EQ(report.severity == Severity::notice, c.checkAllBack) << report.text;
    EXPECT_EQ(report.text.rfind("The W2 holds all 481 messages as sent.", 0) == 0, c.checkAllBack)
        << report.text;
    const std::size_t damage = report.text.find("\n\nWhat came back was not whole: ");
    EXPECT_EQ(damage != std::string::npos, !c.missing.empty()) << report.text;
    if (!c.missing.empty()) {
        EXPECT_NE(report.text.find(c.missing + ".", damage), std::string::npos) << report.text;
    }
    EXPECT_NE(report.text.find("All that came is kept in " + Backup()), std::string::npos);
}

// FaultName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(EveryFault, WindowUnderFaults,
                         ::testing::ValuesIn(midi::testing::FaultCases()),
                         midi::testing::FaultName);

}  // namespace
}  // namespace korvel::ui
