#include "send_session.h"

#include "count_text.h"
#include "sysex_message.h"

namespace korvel::midi {

namespace {

Duration CableTime(std::uint64_t bytes) {
    return std::chrono::duration_cast<Duration>(kCableTimePerByte *
                                                static_cast<std::int64_t>(bytes));
}

}  // namespace

SendPlan PlanSend(const DumpImage& image, Duration pause) {
    SendPlan plan;
    plan.messages = image.MessagesInSaveOrder();
    for (const auto message : plan.messages) {
        plan.bytes += message.size();
        plan.longest = std::max(plan.longest, message.size());
        if (!HasValidChecksum(message.data(), message.data() + message.size() - 1)) {
            ++plan.wrongChecksums;
        }
    }
    plan.estimate = CableTime(plan.bytes) + pause * static_cast<std::int64_t>(plan.messages.size());
    return plan;
}

std::string SecondsText(Duration duration) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() + 500;
    const long long whole = seconds / 1000;
    if (whole < 120) {
        return std::to_string(whole) + " s";
    }
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

std::string SendQuestion(const SendPlan& plan, const std::string& paneName,
                         const std::string& port) {
    std::string text = "Send the " + paneName + " dump to " + port + "? " +
                       Counted(plan.messages.size(), "message", "messages") + ", " +
                       Counted(plan.bytes, "byte", "bytes") + ", about " +
                       SecondsText(plan.estimate) + ".";
    if (plan.wrongChecksums > 0) {
        text += '\n';
        text += Counted(static_cast<std::uint64_t>(plan.wrongChecksums), "message has",
                        "messages have");
        text += " a wrong checksum.";
    }
    return text;
}

Outcome PortCarries(const SendPlan& plan, const std::string& port, std::size_t maxMessageLength) {
    if (plan.longest <= maxMessageLength) {
        return Outcome::Success();
    }
    return Outcome::Failure("The dump's longest message has " + GroupedNumber(plan.longest) +
                            " bytes, but " + port + " carries at most " +
                            GroupedNumber(maxMessageLength) +
                            " bytes in one message; nothing was sent.");
}

SendOpening OpenForSend(MidiSystem& midi, const std::string& port, const SendPlan& plan) {
    SendOpening opening;
    auto output = midi.OpenOutput(port);
    if (!output) {
        opening.problem = CannotOpenText(port, output.reason());
        opening.portFailed = true;
    } else if (auto fits = PortCarries(plan, port, (*output)->MaxMessageLength()); !fits) {
        opening.problem = fits.reason();
    } else {
        opening.output = *std::move(output);
    }
    return opening;
}

SendSession::SendSession(MidiOutput& output, Clock& clock,
                         std::vector<std::span<const std::uint8_t>> messages, Duration pause)
    : output_(output), clock_(clock), messages_(std::move(messages)), pause_(pause) {
    handed_.reserve(messages_.size());
    ended_ = messages_.empty();
}

Instant SendSession::Step() {
    const Instant now = clock_.Now();
    lastStep_ = now;
    if (cancelled_) {
        DropUnstarted(now);
        ended_ = true;
        return now;
    }
    if (ended_) {
        return now;
    }
    const Duration ahead = output_.SendsAhead();
    while (handed_.size() < messages_.size()) {
        const Instant start = handed_.empty() ? now : std::max(handed_.back().next, now);
        if (start > now + ahead) {
            break;
        }
        const auto message = messages_[handed_.size()];
        if (const std::string broken = output_.Broken(); !broken.empty()) {
            Broke(broken);
            return now;
        }
        lastWhole_ = now;
        if (const Outcome result = output_.SendAt(message, start); !result.ok()) {
            failure_ = result.reason();
            ended_ = true;
            return now;
        }
        // Some ports return at once and the message then takes its cable time (ALSA, JACK); others
        // return only once it is out (Windows). The message has left when both its cable time from
        // its start has passed and the port has returned; the pause counts from then.
        const Instant returned = clock_.Now();
        handed_.push_back({start, std::max(start + CableTime(message.size()), returned) + pause_});
    }
    ended_ = handed_.size() == messages_.size();
    if (ended_) {
        return now;
    }
    // Again when the next message comes within reach, or sooner when one handed on starts, so
    // that the count of what went out keeps up.
    const Instant reach = handed_.back().next - ahead;
    const auto waiting = FirstAfter(now);
    return waiting == handed_.end() ? reach : std::min(reach, waiting->start);
}

Instant SendSession::WakeUpAfter(Instant next) const {
    if (!ended_) {
        return next;
    }
    const auto waiting = FirstAfter(lastStep_);
    const Instant look = waiting == handed_.end() ? LastMessageLeaves() : waiting->start;
    return std::max(look, lastStep_ + kDeliveryPoll);
}

std::vector<SendSession::Handed>::const_iterator SendSession::FirstAfter(Instant now) const {
    return std::find_if(handed_.begin(), handed_.end(),
                        [now](const Handed& handed) { return handed.start > now; });
}

// What a port holds for later is dropped where it can be; one that cannot still sends it all.
void SendSession::DropUnstarted(Instant now) {
    const auto unstarted = FirstAfter(now);
    if (unstarted == handed_.end() || dropAsked_) {
        return;
    }
    dropAsked_ = true;
    if (output_.DropQueued()) {
        handed_.erase(unstarted, handed_.end());
    }
}

// The peer went away at some time since the port was last seen whole: what was to start after
// that, held by the port for later, is not known to have reached it and is not counted as sent.
void SendSession::Broke(const std::string& reason) {
    failure_ = reason;
    ended_ = true;
    handed_.erase(FirstAfter(lastWhole_), handed_.end());
}

bool SendSession::MayClosePort(Instant now) {
    if (!ended_) {
        return false;
    }
    // A port that broke after its last Send may have dropped what it still held, even one
    // that said it had handed everything on: no message is known to have arrived.
    if (!handed_.empty() && failure_.empty()) {
        if (const std::string broken = output_.Broken(); !broken.empty()) {
            Broke(broken + "; the last messages may not have reached the W2");
            return true;
        }
        lastWhole_ = now;
    }
    if (now < LastMessageLeaves()) {
        return false;
    }
    if (handed_.empty() || output_.HasDelivered()) {
        return true;
    }
    if (now >= LastMessageLeaves() + kDeliveryWait) {
        if (failure_.empty()) {
            failure_ = "the port held on to its last messages; they may not have reached the W2";
        }
        return true;
    }
    return false;
}

std::size_t SendSession::Sent() const {
    return static_cast<std::size_t>(FirstAfter(lastStep_) - handed_.begin());
}

std::uint64_t SendSession::BytesSent() const {
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < Sent(); ++i) {
        bytes += messages_[i].size();
    }
    return bytes;
}

Duration SendSession::TimeLeft() const {
    std::uint64_t bytesLeft = 0;
    for (std::size_t i = Sent(); i < messages_.size(); ++i) {
        bytesLeft += messages_[i].size();
    }
    return CableTime(bytesLeft) + pause_ * static_cast<std::int64_t>(messages_.size() - Sent());
}

std::string SendSession::ProgressText() const {
    return "Message " + std::to_string(Sent()) + " of " + std::to_string(messages_.size()) +
           " \u00B7 " + GroupedNumber(BytesSent()) + " bytes sent \u00B7 about " +
           SecondsText(TimeLeft()) + " left";
}

std::string SendSession::SummaryText(const std::string& port) const {
    // A finished send ends when its last message has left the cable.
    const std::size_t sent = Sent();
    const Instant last = sent == messages_.size() ? LastMessageLeaves() : lastStep_;
    const Duration took = handed_.empty() ? Duration{} : last - handed_.front().start;
    std::string text =
        "Sent " +
        (sent == messages_.size()
             ? Counted(sent, "message", "messages")
             : std::to_string(sent) + " of " + Counted(messages_.size(), "message", "messages")) +
        " to " + port + " in " + SecondsText(took);
    if (!failure_.empty()) {
        text += "; then the port failed: " + failure_;
    } else if (WasCancelled()) {
        text += " before the cancel";
    }
    return text;
}

}  // namespace korvel::midi
