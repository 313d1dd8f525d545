// Receiving and sending on fake ports and a fake clock: the pieces a backend delivers, the
// pauses that end a receive, the pacing and cancel of a send, and what the window does with both.
#include "dump_builder.h"
#include "count_text.h"
#include "dump_image.h"

#include "receive_session.h"
#include "send_session.h"
#include "sysex_assembler.h"

#include "fake_midi.h"
#include "midi_faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace korvel::midi {
namespace {

using korvel::testing::Bytes;
using korvel::testing::FullDump;
using testing::FakeClock;
using testing::FakeInput;
using namespace std::chrono_literals;

// A dump as a device delivers it: clock and active sensing between and inside messages, junk
// between them, a message cut off by the next F0, and all of it split at random points.
TEST(SysExAssembler, PutsMessagesTogetherWhateverThePieces) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        const Bytes dump = FullDump(static_cast<int>(seed));
        Bytes stream{0x42, 0x7F, 0xF7};  // junk before the first message
        for (const std::uint8_t byte : dump) {
            if (random() % 50 == 0) {
                stream.push_back(random() % 2 ? 0xF8 : 0xFE);
            }
            if (byte == 0xF0 && random() % 40 == 0) {
                const Bytes cut{0xF0, 'Q', 'R', 'V', 0x01, 0x02};  // ends at the next F0
                stream.insert(stream.end(), cut.begin(), cut.end());
            }
            stream.push_back(byte);
            if (byte == 0xF7 && random() % 20 == 0) {
                stream.insert(stream.end(), {0x10, 0x90, 0x40});
            }
        }
        SysExAssembler assembler;
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t length =
                std::min<std::size_t>(1 + random() % 700, stream.size() - at);
            assembler.Feed(Bytes(stream.begin() + static_cast<long>(at),
                                 stream.begin() + static_cast<long>(at + length)));
            at += length;
        }
        EXPECT_EQ(assembler.Messages(), dump) << "seed " << seed;
        EXPECT_EQ(assembler.MessageCount(), 481u);
        EXPECT_FALSE(assembler.InMessage());
    }
    SysExAssembler assembler;
    assembler.Feed(Bytes{0xF0, 0x01, 0xF0, 0x02, 0xF7, 0xF0, 0x03});
    EXPECT_EQ(assembler.Messages(), (Bytes{0xF0, 0x02, 0xF7}));
    EXPECT_EQ(assembler.MessageCount(), 1u);
    EXPECT_EQ(assembler.CutOff(), 1u);
    EXPECT_TRUE(assembler.InMessage());
    EXPECT_EQ(assembler.StrayBytes(), 0u);
}

// What no whole message holds is counted: bytes between messages (real-time ones aside) and a
// status byte inside a message, which the checksum cannot see.
TEST(SysExAssembler, CountsStrayBytesAndStatusBytesInsideMessages) {
    SysExAssembler assembler;
    assembler.Feed(Bytes{0x42, 0xF7, 0xF8, 0xF0, 0x01, 0x90, 0xF7, 0x10, 0xF0, 0x02, 0xF7, 0x7F});
    EXPECT_EQ(assembler.StrayBytes(), 4u);
    EXPECT_EQ(assembler.WithStatusInside(), 1u);
    EXPECT_EQ(assembler.MessageCount(), 2u);
    EXPECT_FALSE(assembler.InMessage());
}

class Receiving : public ::testing::Test {
  protected:
    FakeClock clock;
    FakeInput input;
    ReceiveSession session{input, clock};

    void Arrive(const Bytes& bytes) {
        input.pieces.push_back(bytes);
        session.Poll();
    }
};

// No time limit while nothing has come; once bytes flow, two seconds without one end it.
TEST_F(Receiving, SilenceEndsItOnlyOnceBytesFlow) {
    for (int i = 0; i < 60; ++i) {
        clock.Advance(1s);
        session.Poll();
        EXPECT_EQ(session.ShowHint(), i >= 9) << i;
    }
    EXPECT_FALSE(session.HasEnded());
    const Bytes dump = FullDump(3);
    Arrive({dump.begin(), dump.begin() + 1000});
    EXPECT_FALSE(session.ShowHint());
    clock.Advance(1900ms);
    Arrive({dump.begin() + 1000, dump.end()});
    clock.Advance(1900ms);
    session.Poll();
    EXPECT_FALSE(session.HasEnded());
    clock.Advance(100ms);
    session.Poll();
    EXPECT_EQ(session.End(), ReceiveEnd::idle);
    EXPECT_EQ(session.Messages(), dump);
    EXPECT_EQ(session.ProgressText(),
              "Patterns 384 of 384 \u00B7 Playlists 96 of 96 \u00B7 Type-3 message: yes \u00B7 " +
                  GroupedNumber(dump.size()) + " bytes");
}

TEST_F(Receiving, CountsWrongChecksumsAndKeepsEverythingButRealTime) {
    Bytes wrong = korvel::testing::PatternMessage(0, 0, 0);
    wrong[wrong.size() - 2] ^= 1;
    const Bytes partial{0xF0, 'Q', 'R', 'V', 0x00};
    Arrive(korvel::testing::Concat({wrong, Bytes{0xF8}, partial}));
    session.Finish();
    EXPECT_EQ(session.End(), ReceiveEnd::done);
    EXPECT_EQ(session.Counts().wrongChecksums, 1);
    EXPECT_EQ(session.Kept(), korvel::testing::Concat({wrong, partial}));
    EXPECT_EQ(session.Messages(), wrong);
}

// An overrun of the system's buffer is said, and what came around it is kept.
TEST_F(Receiving, SaysWhenTheSystemLostInputAndKeepsTheRest) {
    const Bytes message = korvel::testing::PatternMessage(0, 0, 0);
    Arrive(message);
    EXPECT_EQ(session.Counts().lostInput, "");
    input.lost = kLostInputText;
    Arrive(message);
    session.Finish();
    EXPECT_EQ(session.Counts().lostInput, kLostInputText);
    EXPECT_NE(session.ProgressText().find(kLostInputText), std::string::npos);
    EXPECT_EQ(session.Kept(), korvel::testing::Concat({message, message}));
}

// A port whose server went away ends the receive at once, with what came before it.
TEST_F(Receiving, APortThatBrokeEndsItAndKeepsWhatCame) {
    const Bytes message = korvel::testing::PatternMessage(0, 0, 0);
    input.broken = "the JACK server went away";
    Arrive(message);
    EXPECT_EQ(session.End(), ReceiveEnd::portBroken);
    EXPECT_NE(session.ProgressText().find("the JACK server went away"), std::string::npos);
    EXPECT_EQ(session.Kept(), message);
}

// What came is a backup of the W2's memory only when it holds a whole message of a dump and
// every message came complete with a right checksum, nothing cut, lost or passed over.
TEST(Backup, IsWholeOnlyWhenNothingIsMissing) {
    struct Case {
        Bytes arrives;
        std::string why;
        std::string lost = {};
        std::string broken = {};
        std::string keptIn = "b.syx";
        std::size_t limit = kReceiveLimit;
    };
    using korvel::testing::Concat;
    const Bytes pattern = korvel::testing::PatternMessage(0, 0, 0);
    const Bytes other = korvel::testing::PatternMessage(0, 0, 1);
    Bytes wrong = other;
    wrong[wrong.size() - 2] ^= 1;
    const Bytes cut(pattern.begin(), pattern.begin() + 12);
    const Bytes foreign{0xF0, 0x43, 0x10, 0x00, 0xF7};
    const std::string where = " (it is kept in b.syx)";
    const Case cases[] = {
        {{}, "nothing came from it"},
        {pattern, "what came could not be kept", {}, {}, ""},
        {{0x90, 0x40, 0x7F}, "what came holds no complete message of a W2 dump" + where},
        {pattern, std::string(kLostInputText) + where, kLostInputText},
        {pattern,
         "the port failed: the JACK server went away" + where,
         {},
         "the JACK server went away"},
        {Concat({cut, cut, pattern}), "2 messages came cut off" + where},
        {Concat({pattern, cut}), "the last message was unfinished when the receive ended" + where},
        {Concat({pattern, wrong}), "1 message has a wrong checksum" + where},
        {Concat({pattern, Bytes{0x01, 0x02}}), "2 bytes came outside any message" + where},
        {Concat({pattern, foreign}), "1 message is no part of a W2 dump" + where},
        {Concat({pattern, pattern}), "1 message repeats a slot that had come" + where},
        {Concat({pattern, other}),
         "the last message was unfinished when the receive ended; the receive reached its "
         "limit of 16 MiB" +
             where,
         {},
         {},
         "b.syx",
         pattern.size() + 10},
        {Concat({cut, pattern, Bytes{0x01}}),
         "1 message came cut off; 1 byte came outside any message" + where},
        {Concat({pattern, Bytes{0xF8}, other}), ""},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FakeInput input;
        ReceiveSession session(input, clock, kDefaultReceiveIdle, c.limit);
        input.lost = c.lost;
        input.pieces.push_back(c.arrives);
        session.Poll();
        input.broken = c.broken;
        session.Finish();
        EXPECT_EQ(WhyNoBackup(&session, c.keptIn), c.why);
    }
}

TEST(ReceiveLimit, EndsTheReceiveAndKeepsWhatCameBeforeIt) {
    FakeClock clock;
    FakeInput input;
    ReceiveSession session(input, clock, kDefaultReceiveIdle, 1000);
    const Bytes dump = FullDump(1);
    input.pieces.push_back(dump);
    session.Poll();
    EXPECT_EQ(session.End(), ReceiveEnd::tooLarge);
    EXPECT_EQ(session.Kept(), Bytes(dump.begin(), dump.begin() + 1000));
}

// The port closes only once it has handed on every message (a JACK ring drains in the next
// cycle); one that broke first, or holds them for ever, fails the send.
TEST(Sending, ThePortClosesOnlyOnceItHandedEverythingOn) {
    DumpImage image;
    ASSERT_TRUE(image.Load(korvel::testing::PatternMessage(0, 0, 0)).ok());
    const SendPlan plan = PlanSend(image, 0ms);
    struct Case {
        std::string brokenAfterSend;
        Duration heldFor;
        bool fails;
    };
    // A port that broke fails the send even when it says it handed everything on at once.
    for (const Case& c :
         {Case{"", 50ms, false}, Case{"the JACK server went away", 50ms, true},
          Case{"the JACK server went away", 0ms, true}, Case{"", kDeliveryWait + 1s, true}}) {
        FakeClock clock;
        testing::FakeOutput output(clock);
        SendSession session(output, clock, plan.messages, 0ms);
        testing::RunSend(session, clock);
        output.delivered = c.heldFor == Duration{};
        output.broken = c.brokenAfterSend;
        clock.now = session.LastMessageLeaves();
        const Instant handedOn = clock.now + c.heldFor;
        while (!session.MayClosePort(clock.now)) {
            ASSERT_LT(clock.now, handedOn + kDeliveryWait);
            clock.now = session.WakeUpAfter(session.Step());
            output.delivered = clock.now >= handedOn;
        }
        EXPECT_EQ(!session.Failure().empty(), c.fails) << session.Failure();
        if (c.brokenAfterSend.empty()) {
            EXPECT_EQ(clock.now >= handedOn, !c.fails);
        } else {
            EXPECT_EQ(clock.now, session.LastMessageLeaves());  // a broken port closes at once
            EXPECT_NE(session.SummaryText("W2").find(c.brokenAfterSend), std::string::npos);
        }
    }
}

// A message starts no earlier than the previous one takes on the cable plus the pause.
TEST(Sending, PacesCancelsBetweenMessagesAndSaysWhatWasSent) {
    DumpImage image;
    ASSERT_TRUE(image.Load(FullDump(2)).ok());
    const SendPlan plan = PlanSend(image, 60ms);
    for (const std::optional<std::size_t> cancelAfter : {std::optional<std::size_t>{}, {100}}) {
        FakeClock clock;
        testing::FakeOutput output(clock);
        SendSession session(output, clock, plan.messages, 60ms);
        testing::RunSend(session, clock,
                         [&] { return cancelAfter && session.Sent() == *cancelAfter; });
        ASSERT_EQ(output.sent.size(), cancelAfter.value_or(481));
        for (std::size_t i = 0; i < output.sent.size(); ++i) {
            EXPECT_EQ(output.sent[i], Bytes(plan.messages[i].begin(), plan.messages[i].end()));
            if (i > 0) {
                EXPECT_EQ(output.sentAt[i] - output.sentAt[i - 1],
                          kCableTimePerByte * static_cast<int>(output.sent[i - 1].size()) + 60ms);
            }
        }
        EXPECT_EQ(session.SummaryText("W2"),
                  cancelAfter ? "Sent 100 of 481 messages to W2 in 7 s before the cancel"
                              : "Sent 481 messages to W2 in " + SecondsText(plan.estimate - 60ms));
    }
    EXPECT_EQ(SendQuestion(plan, "right", "W2"), "Send the right dump to W2? 481 messages, " +
                                                     GroupedNumber(plan.bytes) + " bytes, about " +
                                                     SecondsText(plan.estimate) + ".");
    EXPECT_TRUE(PortCarries(plan, "W2", plan.longest).ok());
    EXPECT_FALSE(PortCarries(plan, "W2", plan.longest - 1).ok());
}

// Windows' ports are exclusive: a port another program holds says so in plain words.
TEST(Sending, APortThatWillNotOpenSaysWhy) {
    DumpImage image;
    ASSERT_TRUE(image.Load(FullDump(2)).ok());
    const SendPlan plan = PlanSend(image, 0ms);
    FakeClock clock;
    testing::FakeMidiSystem midi;
    midi.AddOutput("W2 1", clock);
    for (const auto& [reason, text] :
         {std::pair<std::string, std::string>{kPortInUseReason,
                                              "W2 1 is in use by another program"},
          {"the driver failed", "W2 1 cannot be opened: the driver failed"}}) {
        midi.refusals["W2 1"] = reason;
        const SendOpening opening = OpenForSend(midi, "W2 1", plan);
        EXPECT_FALSE(opening.output);
        EXPECT_TRUE(opening.portFailed);
        EXPECT_EQ(opening.problem, text);
    }
}

// The next message starts once the previous one has had its cable time from the call and the
// port has returned, then the pause: a port that returns at once, one that holds the caller
// until the message is out (Windows), and one that holds it longer than that.
TEST(Sending, PacesFromWhenTheMessageHasLeft) {
    DumpImage image;
    ASSERT_TRUE(image.Load(FullDump(2)).ok());
    const SendPlan plan = PlanSend(image, 0ms);
    struct Port {
        bool holdsUntilOut;
        Duration extraHold;
    };
    for (const Port port : {Port{false, 0ms}, Port{true, 0ms}, Port{true, 2ms}}) {
        FakeClock clock;
        testing::FakeOutput output(clock);
        output.holdsUntilOut = port.holdsUntilOut;
        output.sendTakes = port.extraHold;
        SendSession session(output, clock, plan.messages, 5ms);
        testing::RunSend(session, clock);
        ASSERT_EQ(output.sent.size(), 481u);
        const auto cable = [&](std::size_t i) {
            return kCableTimePerByte * static_cast<int>(output.sent[i].size());
        };
        for (std::size_t i = 1; i < output.sent.size(); ++i) {
            ASSERT_EQ(output.sentAt[i] - output.sentAt[i - 1], cable(i - 1) + port.extraHold + 5ms)
                << port.holdsUntilOut << " " << i;
        }
        EXPECT_EQ(session.LastMessageLeaves(),
                  output.sentAt.back() + cable(output.sent.size() - 1) + port.extraHold);
        EXPECT_FALSE(session.MayClosePort(session.LastMessageLeaves() - 1ms));
        EXPECT_TRUE(session.MayClosePort(session.LastMessageLeaves()));
    }
}

// A port that sends ahead, as a browser's does, is handed each message up to its reach ahead
// with the schedule's start, so that steps that come late (a hidden tab's timers) keep the
// cable's pace; what the dialog counts is what has started. Steps later than the reach slip
// the pace, never faster than the cable.
TEST(SendingAhead, KeepsTheSchedulesPaceHoweverLateTheStepsCome) {
    DumpImage image;
    ASSERT_TRUE(image.Load(FullDump(2)).ok());
    const SendPlan plan = PlanSend(image, 60ms);
    for (const Duration late : {Duration{}, Duration{900ms}, Duration{3s}}) {
        FakeClock clock;
        testing::FakeOutput output(clock);
        output.sendsAhead = 2s;
        SendSession session(output, clock, plan.messages, 60ms);
        for (;;) {
            const Instant wakeUp = session.WakeUpAfter(session.Step());
            const auto started = std::count_if(output.sentFor.begin(), output.sentFor.end(),
                                               [&](Instant start) { return start <= clock.now; });
            ASSERT_EQ(session.Sent(), static_cast<std::size_t>(started));
            if (session.MayClosePort(clock.now)) {
                break;
            }
            clock.now = std::max(clock.now, wakeUp) + late;
        }
        ASSERT_EQ(output.sent.size(), 481u);
        for (std::size_t i = 1; i < output.sent.size(); ++i) {
            const Duration gap = output.sentFor[i] - output.sentFor[i - 1];
            const Duration cable =
                kCableTimePerByte * static_cast<int>(output.sent[i - 1].size()) + 60ms;
            ASSERT_EQ(output.sent[i], Bytes(plan.messages[i].begin(), plan.messages[i].end()));
            if (late < output.sendsAhead) {
                ASSERT_EQ(gap, cable) << i;
            } else {
                ASSERT_GE(gap, cable) << i;
            }
        }
        EXPECT_GE(clock.now, session.LastMessageLeaves());
        if (late < output.sendsAhead) {
            EXPECT_EQ(session.SummaryText("W2"),
                      "Sent 481 messages to W2 in " + SecondsText(plan.estimate - 60ms));
        }
    }
}

// A cancel hands nothing more on; a port that can drops what it holds for later, and the
// summary counts what went.
TEST(SendingAhead, ACancelDropsWhatThePortHoldsWhereItCan) {
    DumpImage image;
    ASSERT_TRUE(image.Load(FullDump(2)).ok());
    const SendPlan plan = PlanSend(image, 60ms);
    for (const bool drops : {true, false}) {
        FakeClock clock;
        testing::FakeOutput output(clock);
        output.sendsAhead = 2s;
        output.dropsQueued = drops;
        SendSession session(output, clock, plan.messages, 60ms);
        testing::RunSendToClose(session, clock, [&] { return session.Sent() >= 100; });
        const std::size_t sent = output.sent.size();
        EXPECT_EQ(drops, sent <= 101) << sent;
        EXPECT_EQ(session.Sent(), sent);
        EXPECT_TRUE(session.WasCancelled());
        EXPECT_EQ(session.LastMessageLeaves(),
                  output.sentFor.back() +
                      kCableTimePerByte * static_cast<int>(output.sent.back().size()));
        EXPECT_GE(clock.now, session.LastMessageLeaves());
        const std::string summary = session.SummaryText("W2");
        EXPECT_EQ(summary.rfind("Sent " + std::to_string(sent) + " of 481 messages to W2 in ", 0),
                  0u)
            << summary;
        EXPECT_NE(summary.find(" before the cancel"), std::string::npos) << summary;
    }
}

// Every fault of the W2's input, met by a port that sends ahead: the send succeeds only when
// every message went to a live port, nothing goes to a broken one, what went is the dump's
// start in order, and a failure says why.
class SendingAheadUnderFaults : public ::testing::TestWithParam<testing::FaultCase> {};

TEST_P(SendingAheadUnderFaults, SucceedsWholeOrSaysWhy) {
    const testing::FaultCase& c = GetParam();
    DumpImage image;
    ASSERT_TRUE(image.Load(FullDump(2)).ok());
    const SendPlan plan = PlanSend(image, 5ms);
    FakeClock clock;
    testing::FakeOutput output(clock);
    output.sendsAhead = 2s;
    testing::W2Takes(output, c.fault);
    SendSession session(output, clock, plan.messages, 5ms);
    testing::RunSendToClose(session, clock);
    EXPECT_EQ(output.sentWhileBroken, 0);
    EXPECT_EQ(session.Failure().empty(), c.sendSucceeds) << session.Failure();
    ASSERT_LE(output.sent.size(), plan.messages.size());
    for (std::size_t i = 0; i < output.sent.size(); ++i) {
        ASSERT_EQ(output.sent[i], Bytes(plan.messages[i].begin(), plan.messages[i].end()));
    }
    const std::string summary = session.SummaryText("W2");
    if (c.sendSucceeds) {
        EXPECT_EQ(output.sent.size(), plan.messages.size());
        EXPECT_EQ(summary.find("failed"), std::string::npos) << summary;
    } else {
        EXPECT_NE(summary.find("; then the port failed: "), std::string::npos) << summary;
    }
    // What was handed on for later when the peer went away never reached it, and is not
    // counted as sent.
    if (output.brokeAt) {
        const auto started = std::count_if(output.sentFor.begin(), output.sentFor.end(),
                                           [&](Instant at) { return at <= *output.brokeAt; });
        EXPECT_LE(session.Sent(), static_cast<std::size_t>(started)) << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SendingAheadUnderFaults,
                         ::testing::ValuesIn(testing::FaultCases()), testing::FaultName);

}  // namespace
}  // namespace korvel::midi
