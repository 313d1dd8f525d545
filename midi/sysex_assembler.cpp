/*
 * Keeps each received piece as its own chunk and scans every byte once as it arrives, recording
 * absolute positions: where each complete F0 to F7 message lies, where real-time bytes stand, and
 * counts of cut-off, stray and damaged messages. Reading back never scans again; CopyRange walks
 * the chunks between two positions and skips the recorded real-time bytes, for Kept, Message and
 * Messages. Feed must scan a piece before adding its length, because Scan numbers bytes from the
 * current total.
 */
#include "sysex_assembler.h"

#include "sysex_message.h"

#include <algorithm>

namespace korvel::midi {

namespace {

constexpr std::uint8_t kFirstRealTime = 0xF8;

}  // namespace

// Positions index into chunks_, so the chunks, their starts, the real-time positions and the spans
// are cleared together.
void SysExAssembler::Clear() {
    chunks_.clear();
    chunkStarts_.clear();
    realTime_.clear();
    spans_.clear();
    size_ = 0;
    inMessage_ = false;
    cutOff_ = 0;
    stray_ = 0;
    withStatusInside_ = 0;
}

void SysExAssembler::Feed(std::vector<std::uint8_t> piece) {
    if (piece.empty()) {
        return;
    }
    Scan(piece.data(), piece.size());
    chunkStarts_.push_back(size_);
    size_ += piece.size();
    chunks_.push_back(std::move(piece));
    // The length is checked once per piece, so a message is given up only after the piece that
    // takes it past maxMessage_; its later bytes then count as stray until the next F0.
    if (inMessage_ && size_ - open_ > maxMessage_) {
        inMessage_ = false;
        ++cutOff_;
    }
}

// Status bytes (those with the high bit set) open and close messages; a data byte matters only
// when it stands outside a message.
void SysExAssembler::Scan(const std::uint8_t* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = bytes[i];
        if ((byte & 0x80) == 0) {
            stray_ += inMessage_ ? 0 : 1;
            continue;
        }
        const std::uint64_t at = size_ + i;
        if (byte >= kFirstRealTime) {
            realTime_.push_back(at);  // clock and active sensing may come anywhere
        } else if (byte == kSysExStart) {
            // An F0 while a message is open gives that one up as cut off, and the new message
            // starts here.
            cutOff_ += inMessage_ ? 1 : 0;
            open_ = at;
            inMessage_ = true;
            openHasStatus_ = false;
        } else if (!inMessage_) {
            // Any other status byte outside a message, an F7 included, belongs to none.
            ++stray_;
        } else if (byte == kSysExEnd) {
            spans_.push_back({open_, at});
            withStatusInside_ += openHasStatus_ ? 1 : 0;
            inMessage_ = false;
        } else {
            openHasStatus_ = true;  // carried along inside the message, as in files
        }
    }
}

void SysExAssembler::CopyRange(std::uint64_t first, std::uint64_t last,
                               std::vector<std::uint8_t>& out) const {
    // skip is the first real-time position at or after `first`, and chunk is the last chunk
    // starting at or before it; `first` must lie below size_. Example: chunks starting at 0 and 4
    // (4 and 6 bytes), real-time byte at 5, range 2 to 7: copies 2 and 3, moves to chunk 1, copies
    // 4, steps over 5, copies 6 and 7.
    auto skip = std::lower_bound(realTime_.begin(), realTime_.end(), first);
    auto chunk =
        static_cast<std::size_t>(std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), first) -
                                 chunkStarts_.begin() - 1);
    for (std::uint64_t at = first; at <= last;) {
        const auto& bytes = chunks_[chunk];
        const std::uint64_t chunkEnd = chunkStarts_[chunk] + bytes.size();  // one past
        std::uint64_t runEnd = std::min(chunkEnd, last + 1);
        if (skip != realTime_.end() && *skip < runEnd) {
            runEnd = *skip;
        }
        const auto* data = bytes.data() + (at - chunkStarts_[chunk]);
        out.insert(out.end(), data, data + (runEnd - at));
        at = runEnd;
        if (skip != realTime_.end() && *skip == at) {
            ++at;
            ++skip;
        }
        if (at >= chunkEnd) {
            ++chunk;
        }
    }
}

std::vector<std::uint8_t> SysExAssembler::Kept() const {
    std::vector<std::uint8_t> kept;
    kept.reserve(KeptSize());
    // Guards size_ - 1, which would wrap around when nothing has been fed.
    if (size_ > 0) {
        CopyRange(0, size_ - 1, kept);
    }
    return kept;
}

std::vector<std::uint8_t> SysExAssembler::Message(std::size_t index) const {
    std::vector<std::uint8_t> message;
    // `index` must be below MessageCount().
    CopyRange(spans_[index].first, spans_[index].last, message);
    return message;
}

std::vector<std::uint8_t> SysExAssembler::Messages() const {
    std::vector<std::uint8_t> messages;
    for (const auto& span : spans_) {
        CopyRange(span.first, span.last, messages);
    }
    return messages;
}

}  // namespace korvel::midi
