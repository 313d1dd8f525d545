// korvel-cli's receive, send --backup-first, send and verify against every fault of the link to
// the W2, in-process: what reached the port is in the file, a damaged backup sends nothing and
// exits 1, a send that met a broken port exits non-zero, and each says what was and was not done.
#include "dump_builder.h"
#include "temp_dir.h"

#include "commands.h"
#include "midi_commands.h"
#include "options.h"

#include "midi_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace korvel::cli {
namespace {

using korvel::testing::Bytes;
using korvel::testing::ReadFile;
using midi::testing::FaultCase;
using namespace std::chrono_literals;

// Every test gets a fresh fixture: a fake clock, ports named "W2 in" and "W2 out", and a temporary
// folder holding the dump file. Members are built in declaration order, so dumpFile's initializer
// can use dir and dump, and output and input can use system and clock.
class CliUnderFaults : public ::testing::TestWithParam<FaultCase> {
  protected:
    struct Run {
        int code;
        std::string out;
        std::string err;
    };
    // Runs korvel-cli in-process with string streams as its standard output and error and with the
    // fake world. It returns the exit code and both texts.
    Run Korvel(const std::vector<std::string>& words) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCommand(ParseOptions(words).options, {out, err, &world});
        return {code, out.str(), err.str()};
    }
    // Puts the dump on the input with the case's fault. The last argument is one second past the
    // receive's default idle time.
    void W2SendsWithTheFault() {
        midi::testing::W2Sends(input, clock, dump, GetParam().fault,
                               std::chrono::milliseconds(midi::kDefaultReceiveIdleMs) + 1s);
    }
    // Every byte that reached the port is in the file.
    void ExpectAllKeptIn(const std::string& file) const {
        // Compares the file with the delivered bytes after WithoutRealTime has filtered them.
        EXPECT_EQ(ReadFile(file), midi::testing::WithoutRealTime(input.delivered));
    }
    // A broken port is a port that could not be read; any other damage a problem found.
    int DamagedExit() const {
        // A case whose missing text starts with "the port failed" must exit kFileError; every
        // other damaged case must exit kProblemsFound.
        return GetParam().missing.starts_with("the port failed") ? kFileError : kProblemsFound;
    }

    midi::testing::FakeClock clock;
    midi::testing::FakeMidiSystem system;
    // Waiting moves the fake clock forward to the instant asked for, never back. So the command's
    // pauses end at once and the clock stays monotonic.
    MidiWorld world{system, clock,
                    [this](midi::Instant when) { clock.now = std::max(clock.now, when); }};
    korvel::testing::TempDir dir;
    const Bytes dump = korvel::testing::FullDump(5);
    midi::testing::FakeOutput& output = system.AddOutput("W2 in", clock);
    midi::testing::FakeInput& input = system.AddInput("W2 out");
    // The dump is written once, at construction, before any test body reads dumpFile.
    const std::string dumpFile = [this] {
        korvel::testing::WriteFile(dir.File("dump.syx"), dump);
        return dir.File("dump.syx");
    }();
};

// Whatever the fault, the received file holds what arrived. A clean case must exit kDone with
// nothing on stderr, and a damaged one must name the input port and the missing part.
TEST_P(CliUnderFaults, Receive) {
    const FaultCase& c = GetParam();
    W2SendsWithTheFault();
    const Run run = Korvel({"receive", dir.File("in.syx"), "--port", "W2"});
    ExpectAllKeptIn(dir.File("in.syx"));
    if (c.missing.empty()) {
        EXPECT_EQ(run.code, kDone) << run.err;
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.code, DamagedExit()) << run.err;
        EXPECT_NE(run.err.find("korvel-cli: W2 out: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.missing), std::string::npos) << run.err;
    }
}

// The backup is received before anything is sent. Only a whole backup lets the full dump go out.
// Otherwise nothing is sent, and one stderr line names the missing part and the backup file.
TEST_P(CliUnderFaults, SendWithBackupFirst) {
    const FaultCase& c = GetParam();
    W2SendsWithTheFault();
    const std::string backup = dir.File("before.syx");
    const Run run = Korvel({"send", dumpFile, "--port", "W2", "--backup-first", backup});
    ExpectAllKeptIn(backup);
    if (c.backupWhole) {
        EXPECT_EQ(run.code, kDone) << run.err;
        EXPECT_EQ(korvel::testing::Concat(output.sent), dump);
    } else {
        EXPECT_EQ(run.code, DamagedExit()) << run.err;
        EXPECT_TRUE(output.sent.empty());
        EXPECT_NE(run.err.find("korvel-cli: the W2's memory is not backed up: " + c.missing +
                               " (it is kept in " + backup + "); nothing was sent\n"),
                  std::string::npos)
            << run.err;
    }
}

// Here the fault is on the output side, set by W2Takes. In no case may a message be sent while the
// port is broken.
TEST_P(CliUnderFaults, Send) {
    const FaultCase& c = GetParam();
    midi::testing::W2Takes(output, c.fault);
    const Run run = Korvel({"send", dumpFile, "--port", "W2"});
    EXPECT_EQ(output.sentWhileBroken, 0);
    if (c.sendSucceeds) {
        EXPECT_EQ(run.code, kDone) << run.err;
        EXPECT_EQ(korvel::testing::Concat(output.sent), dump);
        // rfind with position 0 is a prefix check: the line must begin with this text.
        EXPECT_EQ(run.out.rfind("Sent 481 messages to W2 in in ", 0), 0u) << run.out;
        return;
    }
    const std::size_t sent = output.sent.size();
    // Wording depends on how many messages left: if all 481 left before the failure it says "Sent
    // 481 messages". If, for example, 200 left, it says "Sent 200 of 481 messages".
    const std::string went = sent == 481 ? std::string("Sent 481 messages")
                                         : "Sent " + std::to_string(sent) + " of 481 messages";
    EXPECT_EQ(run.code, kFileError);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("korvel-cli: " + went + " to W2 in in ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("; then the port failed: "), std::string::npos) << run.err;
}

TEST_P(CliUnderFaults, Verify) {
    const FaultCase& c = GetParam();
    W2SendsWithTheFault();
    const Run run = Korvel({"verify", dumpFile, "--port", "W2", "--backup", dir.File("back.syx")});
    ExpectAllKeptIn(dir.File("back.syx"));
    EXPECT_EQ(run.code, c.checkAllBack ? kDone : kProblemsFound) << run.out << run.err;
    EXPECT_EQ(run.out.find("The W2 holds all 481 messages as sent.") != std::string::npos,
              c.checkAllBack)
        << run.out;
    // Any string contains an empty string, so a clean case (missing empty) passes only when stderr
    // is empty. A damaged case needs a nonempty stderr that contains the missing text.
    EXPECT_EQ(run.err.find(c.missing) != std::string::npos && !run.err.empty(), !c.missing.empty())
        << run.err;
}

// Each of the four tests runs once per fault case, and FaultName names each run.
INSTANTIATE_TEST_SUITE_P(EveryFault, CliUnderFaults,
                         ::testing::ValuesIn(midi::testing::FaultCases()),
                         midi::testing::FaultName);

}  // namespace
}  // namespace korvel::cli
