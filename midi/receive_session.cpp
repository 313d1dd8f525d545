/*
 * Drives one receive. Each Poll moves the port's bytes into a SysEx assembler and counts the newly
 * completed messages by kind and slot. It then ends the receive at the size limit, on a broken
 * port, or after an idle pause following the last kept byte. Finish and Cancel take one last poll
 * before setting their own end, and once any end is set every later Poll returns at once. Damage
 * and WhyNoBackup turn the assembler's faults and the counts into phrases joined with semicolons.
 */
#include "receive_session.h"

#include "count_text.h"
#include "dump_image.h"
#include "sysex_message.h"

#include <algorithm>

namespace korvel::midi {

namespace {

// Shared by ReceiveLimitText and Damage, so both word the limit alike.
std::string LimitReached() {
    return "reached its limit of " + std::to_string(kReceiveLimitMiB) + " MiB";
}

}  // namespace

std::string ReceiveLimitText() {
    return "The receive " + LimitReached() + " and ended there.";
}

ReceiveSession::ReceiveSession(MidiInput& input, Clock& clock, Duration idleEnd, std::size_t limit)
    : input_(input), clock_(clock), idleEnd_(idleEnd), limit_(limit) {
    // Both instants start at construction: started_ times the hint, and lastByte_ only matters
    // once a byte has been kept.
    started_ = clock_.Now();
    lastByte_ = started_;
}

void ReceiveSession::Poll() {
    if (HasEnded()) {
        return;
    }
    // Asked before the bytes are taken: whatever reached the port before it broke is in them.
    const std::string broken = input_.Broken();
    std::vector<std::uint8_t> incoming;
    input_.TakeBytes(incoming);
    // Only the first reason the port gives is kept; later ones do not replace it.
    if (counts_.lostInput.empty()) {
        counts_.lostInput = input_.LostInput();
    }
    const Instant now = clock_.Now();
    const std::uint64_t keptBefore = assembler_.KeptSize();
    // Beyond the limit nothing more is taken; the backup keeps what came up to it.
    const std::size_t room = limit_ - static_cast<std::size_t>(keptBefore);
    if (incoming.size() > room) {
        incoming.resize(room);
        end_ = ReceiveEnd::tooLarge;
    }
    const std::size_t before = assembler_.MessageCount();
    assembler_.Feed(std::move(incoming));
    // What came before the port broke is kept; nothing more will come.
    if (!broken.empty() && end_ == ReceiveEnd::notYet) {
        broken_ = broken;
        end_ = ReceiveEnd::portBroken;
    }
    // Real-time bytes are no part of what the W2 sends; they neither count nor keep it going.
    if (assembler_.KeptSize() > keptBefore) {
        lastByte_ = now;
        Count(before);
        counts_.bytes = assembler_.KeptSize();
    } else if (!NothingArrived() && now - lastByte_ >= idleEnd_) {
        end_ = ReceiveEnd::idle;
    }
}

// Classifies each message from fromMessage up to the assembler's current count. The bitsets and
// the type3 flag make a second message for an already seen slot count as repeated instead of
// adding to the totals. Every message, passed over or not, has its checksum checked.
void ReceiveSession::Count(std::size_t fromMessage) {
    for (std::size_t i = fromMessage; i < assembler_.MessageCount(); ++i) {
        const std::vector<std::uint8_t> bytes = assembler_.Message(i);
        const std::uint8_t* first = bytes.data();
        const std::uint8_t* last = first + bytes.size() - 1;
        const MessageClass message = ClassifyMessage(first, last);
        const auto slot = static_cast<std::size_t>(message.slot);
        bool repeated = false;
        if (message.kind == MessageKind::pattern) {
            repeated = patternsSeen_[slot];
            counts_.patterns += repeated ? 0 : 1;
            patternsSeen_.set(slot);
        } else if (message.kind == MessageKind::playlist) {
            repeated = playlistsSeen_[slot];
            counts_.playlists += repeated ? 0 : 1;
            playlistsSeen_.set(slot);
        } else if (message.kind == MessageKind::typeThree) {
            repeated = counts_.type3;
            counts_.type3 = true;
        } else {
            ++counts_.passedOver;
        }
        counts_.repeated += repeated ? 1 : 0;
        if (!HasValidChecksum(first, last)) {
            ++counts_.wrongChecksums;
        }
    }
}

// The last poll collects bytes still waiting at the port; an end that poll sets (idle, size limit,
// broken port) is kept instead of done.
void ReceiveSession::Finish() {
    if (!HasEnded()) {
        Poll();
        if (!HasEnded()) {
            end_ = ReceiveEnd::done;
        }
    }
}

void ReceiveSession::Cancel() {
    if (!HasEnded()) {
        Poll();
        // Set after the poll, so cancelled replaces any end that poll found.
        end_ = ReceiveEnd::cancelled;
    }
}

bool ReceiveSession::ShowHint() {
    return NothingArrived() && clock_.Now() - started_ >= kReceiveHintAfter;
}

std::string ReceiveSession::ProgressText() const {
    std::string text = "Patterns " + std::to_string(counts_.patterns) + " of " +
                       std::to_string(kPatternSlotCount) + " \u00B7 Playlists " +
                       std::to_string(counts_.playlists) + " of " +
                       std::to_string(kPlaylistSlotCount) +
                       " \u00B7 Type-3 message: " + (counts_.type3 ? "yes" : "no") + " \u00B7 " +
                       GroupedNumber(counts_.bytes) + " bytes";
    if (counts_.wrongChecksums > 0) {
        text += " \u00B7 " + std::to_string(counts_.wrongChecksums) +
                (counts_.wrongChecksums == 1 ? " wrong checksum" : " wrong checksums");
    }
    if (!counts_.lostInput.empty()) {
        text += " \u00B7 " + counts_.lostInput;
    }
    if (!broken_.empty()) {
        text += " \u00B7 " + broken_;
    }
    return text;
}

namespace {

// A zero count adds nothing, so a receive without faults leaves phrases empty.
void AddCounted(std::vector<std::string>& phrases, std::uint64_t count, const char* one,
                const char* many) {
    if (count > 0) {
        phrases.push_back(Counted(count, one, many));
    }
}

std::string Joined(const std::vector<std::string>& phrases) {
    std::string text;
    for (const std::string& phrase : phrases) {
        // The separator goes only between phrases: {"a", "b"} gives "a; b", and no phrases give an
        // empty string.
        text += (text.empty() ? "" : "; ") + phrase;
    }
    return text;
}

}  // namespace

std::vector<std::string> ReceiveSession::Damage() const {
    std::vector<std::string> damage;
    // Phrases come in a fixed order: cut-off messages, an unfinished last message, wrong
    // checksums, status bytes inside, stray bytes, the size limit, lost input, then the broken
    // port.
    AddCounted(damage, assembler_.CutOff(), "message came cut off", "messages came cut off");
    if (assembler_.InMessage()) {
        damage.emplace_back("the last message was unfinished when the receive ended");
    }
    AddCounted(damage, static_cast<std::uint64_t>(counts_.wrongChecksums),
               "message has a wrong checksum", "messages have wrong checksums");
    AddCounted(damage, assembler_.WithStatusInside(),
               "message holds a byte no SysEx message may hold",
               "messages hold a byte no SysEx message may hold");
    AddCounted(damage, assembler_.StrayBytes(), "byte came outside any message",
               "bytes came outside any message");
    if (end_ == ReceiveEnd::tooLarge) {
        damage.push_back("the receive " + LimitReached());
    }
    if (!counts_.lostInput.empty()) {
        damage.push_back(counts_.lostInput);
    }
    if (!broken_.empty()) {
        damage.push_back("the port failed: " + broken_);
    }
    return damage;
}

std::string DamageText(const ReceiveSession& session) {
    return Joined(session.Damage());
}

std::string WhyNoBackup(const ReceiveSession* session, const std::string& keptIn) {
    if (session == nullptr || session->NothingArrived()) {
        return "nothing came from it";
    }
    if (keptIn.empty()) {
        return "what came could not be kept";
    }
    const std::string where = " (it is kept in " + keptIn + ")";
    if (!session->HoldsDumpMessage()) {
        return "what came holds no complete message of a W2 dump" + where;
    }
    // A backup holds the W2's memory and nothing else: a message a load would pass over is
    // damage too.
    std::vector<std::string> missing = session->Damage();
    AddCounted(missing, static_cast<std::uint64_t>(session->Counts().passedOver),
               "message is no part of a W2 dump", "messages are no part of a W2 dump");
    AddCounted(missing, static_cast<std::uint64_t>(session->Counts().repeated),
               "message repeats a slot that had come", "messages repeat a slot that had come");
    // An empty result means the receive is a whole backup; otherwise the note of where it is kept
    // is added once, after all the joined phrases.
    return missing.empty() ? std::string() : Joined(missing) + where;
}

}  // namespace korvel::midi
