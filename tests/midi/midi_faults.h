// The faults a MIDI link to the W2 meets, one table for every workflow that moves a dump over
// it: the W2 sends a full dump, message by message, with one fault at a message in the middle
// (or at the end), and the W2's own input meets the same fault when a dump is sent to it. Each
// row says what a workflow must make of it.
#pragma once

#include "dump_builder.h"

#include "midi_port.h"

#include "fake_midi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel::midi::testing {

enum class Fault {
    none,
    cutOff,          // the message loses its second half, F7 included
    flippedBit,      // the low bit of a data byte
    highBitSet,      // the high bit of a data byte, which the checksum does not see
    strayBytes,      // data bytes between two messages
    realTimeInside,  // a clock byte inside a message, as MIDI allows
    inputLost,       // the system drops the message and says so
    droppedUnsaid,   // the system drops the message and says nothing, as WinMM does
    stallInMessage,  // a pause longer than the idle end inside the message
    stallBetween,    // the same pause before the message
    peerGone,        // the port breaks before the message
    peerGoneAtEnd,   // the port breaks after the last message
};

// A pattern message of a full dump in save order (type-3, 96 playlists, then patterns).
inline constexpr std::size_t kFaultAt = 200;
inline constexpr const char* kPeerGoneReason = "the JACK server went away";
inline constexpr std::size_t kFullDumpMessages = 481;

struct FaultCase {
    const char* name = "";
    Fault fault = Fault::none;
    // What the receive says was missing; empty when nothing was.
    std::string missing{};
    // A receive's bytes are a whole backup of the W2's memory.
    bool backupWhole = false;
    // A send reports success: every message went to a live port.
    bool sendSucceeds = true;
    // How many of the dump's messages come in the receive, whole; all of them as sent means
    // the read-back check finds the W2 holding the dump.
    std::size_t messagesBack = kFullDumpMessages;
    bool checkAllBack = false;
};

inline const std::vector<FaultCase>& FaultCases() {
    static const std::vector<FaultCase> cases = {
        {.name = "none", .fault = Fault::none, .backupWhole = true, .checkAllBack = true},
        {.name = "cutOff",
         .fault = Fault::cutOff,
         .missing = "1 message came cut off",
         .messagesBack = kFullDumpMessages - 1},
        {.name = "flippedBit",
         .fault = Fault::flippedBit,
         .missing = "1 message has a wrong checksum"},
        {.name = "highBitSet",
         .fault = Fault::highBitSet,
         .missing = "1 message holds a byte no SysEx message may hold"},
        {.name = "strayBytes",
         .fault = Fault::strayBytes,
         .missing = "3 bytes came outside any message",
         .checkAllBack = true},
        {.name = "realTimeInside",
         .fault = Fault::realTimeInside,
         .backupWhole = true,
         .checkAllBack = true},
        {.name = "inputLost",
         .fault = Fault::inputLost,
         .missing = kLostInputText,
         .messagesBack = kFullDumpMessages - 1},
        // WinMM drops a message whole, unsaid, when no buffer is queued: only the read-back
        // check sees it.
        {.name = "droppedUnsaid",
         .fault = Fault::droppedUnsaid,
         .backupWhole = true,
         .messagesBack = kFullDumpMessages - 1},
        {.name = "stallInMessage",
         .fault = Fault::stallInMessage,
         .missing = "the last message was unfinished when the receive ended",
         .sendSucceeds = false,  // the port holds on to the messages
         .messagesBack = kFaultAt},
        // Nothing tells a pause between two messages from the end of a dump: the receive ends
        // there, whole as far as it goes, and only the read-back check sees what is missing.
        {.name = "stallBetween",
         .fault = Fault::stallBetween,
         .backupWhole = true,
         .messagesBack = kFaultAt},
        {.name = "peerGone",
         .fault = Fault::peerGone,
         .missing = std::string("the port failed: ") + kPeerGoneReason,
         .sendSucceeds = false,
         .messagesBack = kFaultAt},
        {.name = "peerGoneAtEnd",
         .fault = Fault::peerGoneAtEnd,
         .missing = std::string("the port failed: ") + kPeerGoneReason,
         .sendSucceeds = false,
         .checkAllBack = true},
    };
    return cases;
}

inline void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string FaultName(const ::testing::TestParamInfo<FaultCase>& info) {
    return info.param.name;
}

using Bytes = korvel::testing::Bytes;

// The messages of a dump, each F0 to F7.
inline std::vector<Bytes> MessagesOf(const Bytes& dump) {
    std::vector<Bytes> messages;
    for (std::size_t first = 0; first < dump.size();) {
        std::size_t last = first;
        while (dump[last] != 0xF7) {
            ++last;
        }
        messages.emplace_back(dump.begin() + static_cast<long>(first),
                              dump.begin() + static_cast<long>(last + 1));
        first = last + 1;
    }
    return messages;
}

// The W2 sends `dump` to `input`, a message a piece, with the fault; a stall lasts `stall`.
inline void W2Sends(FakeInput& input, FakeClock& clock, const Bytes& dump, Fault fault,
                    Duration stall) {
    std::vector<Bytes> messages = MessagesOf(dump);
    Bytes& hit = messages.at(kFaultAt);
    constexpr std::size_t kDataByte = 10;  // the first of a pattern's data region
    input.clock = &clock;
    switch (fault) {
        case Fault::cutOff:
            hit.resize(hit.size() / 2);
            break;
        case Fault::flippedBit:
            hit[kDataByte] ^= 0x01;
            break;
        case Fault::highBitSet: {
            // Below 70 hex, so that the byte becomes a status byte, not a real-time one.
            std::size_t at = kDataByte;
            while (hit[at] >= 0x70) {
                ++at;
            }
            hit[at] |= 0x80;
            break;
        }
        case Fault::realTimeInside:
            hit.insert(hit.begin() + 5, 0xF8);
            break;
        default:
            break;
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i == kFaultAt) {
            const std::size_t here = input.pieces.size();
            if (fault == Fault::strayBytes) {
                input.pieces.push_back({0x10, 0x20, 0x30});
            } else if (fault == Fault::inputLost) {
                input.faults.push_back({.afterPieces = here, .drop = true, .lose = kLostInputText});
            } else if (fault == Fault::droppedUnsaid) {
                input.faults.push_back({.afterPieces = here, .drop = true});
            } else if (fault == Fault::stallBetween) {
                input.faults.push_back({.afterPieces = here, .stall = stall});
            } else if (fault == Fault::peerGone) {
                input.faults.push_back({.afterPieces = here, .breakWith = kPeerGoneReason});
            } else if (fault == Fault::stallInMessage) {
                input.pieces.emplace_back(messages[i].begin(), messages[i].begin() + 20);
                input.faults.push_back({.afterPieces = here + 1, .stall = stall});
                input.pieces.emplace_back(messages[i].begin() + 20, messages[i].end());
                continue;
            }
        }
        input.pieces.push_back(messages[i]);
    }
    if (fault == Fault::peerGoneAtEnd) {
        input.faults.push_back({.afterPieces = input.pieces.size(), .breakWith = kPeerGoneReason});
    }
}

// The W2's input, as a send meets it: the port breaks, or holds on to what it was given.
inline void W2Takes(FakeOutput& output, Fault fault) {
    output.breakWith = kPeerGoneReason;
    if (fault == Fault::peerGone) {
        output.breaksAfter = static_cast<int>(kFaultAt);
    } else if (fault == Fault::peerGoneAtEnd) {
        output.breaksAfter = static_cast<int>(kFullDumpMessages);
    } else if (fault == Fault::stallInMessage) {
        output.delivered = false;
    }
}

// What reached the port, less the real-time bytes no backup keeps.
inline Bytes WithoutRealTime(const Bytes& bytes) {
    Bytes kept;
    for (const std::uint8_t byte : bytes) {
        if (byte < 0xF8) {
            kept.push_back(byte);
        }
    }
    return kept;
}

}  // namespace korvel::midi::testing
