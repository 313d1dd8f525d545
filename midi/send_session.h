// One send of a dump to the W2: one message at a time, each in one piece, paced so that a message
// starts no earlier than the previous one takes on a MIDI cable plus a pause. Driven by steps and
// a clock, so it never waits itself; a cancel takes effect between two messages. A port that
// sends ahead is handed each message as its start comes within the port's reach, with that
// start, so that the pace is the schedule's however late the steps come.
#pragma once

#include "dump_image.h"

#include "midi_clock.h"
#include "midi_limits.h"
#include "midi_port.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvel::midi {

inline constexpr auto kDefaultMessagePause = std::chrono::milliseconds(kDefaultMessagePauseMs);

struct SendPlan {
    std::vector<std::span<const std::uint8_t>> messages;  // in the order a save writes them
    std::uint64_t bytes = 0;
    std::size_t longest = 0;
    int wrongChecksums = 0;
    Duration estimate{};  // the cable time of every message and a pause after each
};

SendPlan PlanSend(const DumpImage& image, Duration pause);

inline constexpr const char* kNothingToSendText =
    "The dump holds no messages; there is nothing to send.";

// An output port opened for a planned send, or why the send cannot go there.
struct SendOpening {
    std::unique_ptr<MidiOutput> output;
    std::string problem;      // empty when the output is open
    bool portFailed = false;  // the port could not be opened, rather than refusing the dump
};
SendOpening OpenForSend(MidiSystem& midi, const std::string& port, const SendPlan& plan);

// "Send the right dump to PORT? 481 messages, 98,304 bytes, about 60 s.", naming wrong checksums.
std::string SendQuestion(const SendPlan& plan, const std::string& paneName,
                         const std::string& port);
// Whether the port can carry the dump, and why not.
Outcome PortCarries(const SendPlan& plan, const std::string& port, std::size_t maxMessageLength);
// "60 s", "2 min 5 s".
std::string SecondsText(Duration duration);

class SendSession {
  public:
    SendSession(MidiOutput& output, Clock& clock,
                std::vector<std::span<const std::uint8_t>> messages, Duration pause);

    // Hands on the messages whose time has come, or comes within the port's reach; returns when
    // to step again.
    Instant Step();
    // Takes effect at the next step: no further message is handed on, and a port that can drops
    // those it holds for later.
    void Cancel() { cancelled_ = true; }

    bool HasEnded() const { return ended_; }
    bool WasCancelled() const { return cancelled_ && handed_.size() < messages_.size(); }
    const std::string& Failure() const { return failure_; }
    // The messages that had started on the cable at the last step.
    std::size_t Sent() const;
    std::size_t Total() const { return messages_.size(); }
    std::uint64_t BytesSent() const;
    Duration TimeLeft() const;
    // When the last message handed on has left the cable; a port closed before may drop it.
    Instant LastMessageLeaves() const {
        return (handed_.empty() ? Instant{} : handed_.back().next) - pause_;
    }
    // Once the send has ended, the port stays open until the last message has left the cable
    // and the port has handed on all it was given: when to look again after a step that
    // answered `next`, and whether the port may close at `now`. A port that broke at any time
    // before it may close, or still holds messages long after their time, fails the send.
    Instant WakeUpAfter(Instant next) const;
    bool MayClosePort(Instant now);
    // "Message 12 of 481 · 2,345 bytes sent · about 45 s left"
    std::string ProgressText() const;
    // "Sent 481 messages to PORT in 60 s", or what went before a cancel or a failure.
    std::string SummaryText(const std::string& port) const;

  private:
    // A message handed on: when it starts on the cable, and when the next one may start.
    struct Handed {
        Instant start;
        Instant next;
    };
    // The first message handed on that has not started at `now`.
    std::vector<Handed>::const_iterator FirstAfter(Instant now) const;
    void DropUnstarted(Instant now);
    void Broke(const std::string& reason);

    MidiOutput& output_;
    Clock& clock_;
    std::vector<std::span<const std::uint8_t>> messages_;
    Duration pause_;
    std::vector<Handed> handed_;  // in the order of the messages
    Instant lastStep_{};
    Instant lastWhole_{};  // when the port was last seen carrying messages
    bool cancelled_ = false;
    bool dropAsked_ = false;
    bool ended_ = false;
    std::string failure_;
};

}  // namespace korvel::midi
