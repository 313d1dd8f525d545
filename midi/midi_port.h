// What the receive and send sessions need of MIDI: ports that deliver received bytes and send one
// message. The RtMidi backend implements them for the system's ports; tests fake them.
#pragma once

#include "result.h"

#include "midi_clock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvel::midi {

// What the MIDI dialogs and korvel-cli say when the system offers no port at all.
inline constexpr const char* kNoPortsText = "No MIDI ports found";

// The reason a port gives when another program has it open (Windows' ports are exclusive).
inline constexpr const char* kPortInUseReason = "in use by another program";

// What the window and korvel-cli say when a port does not open: "PORT cannot be opened: REASON",
// or "PORT is in use by another program".
std::string CannotOpenText(const std::string& port, const std::string& reason);

// Why a port stopped when the one at its other end vanished: the device was unplugged, or the
// program that had it ended.
inline constexpr const char* kPeerGoneText = "the port it was connected to went away";

// Why input was lost when the system's buffer could take no more.
inline constexpr const char* kLostInputText =
    "some of what came was lost: the system's input buffer ran over";

class MidiInput {
  public:
    virtual ~MidiInput() = default;
    // Appends the bytes that arrived since the last call, in order. The port may receive on a
    // thread of its own; this takes what it has under its own lock.
    virtual void TakeBytes(std::vector<std::uint8_t>& into) = 0;
    // Why some input was lost, once the system dropped some (the ALSA sequencer's overrun, a
    // full JACK ring, a JACK cycle skipped); empty while none was. What came before and after
    // is still delivered.
    virtual std::string LostInput() const { return {}; }
    // Why the port stopped delivering (its server or its source went away); empty while it works.
    virtual std::string Broken() const { return {}; }
};

class MidiOutput {
  public:
    virtual ~MidiOutput() = default;
    // The longest message the backend carries in one piece.
    virtual std::size_t MaxMessageLength() const = 0;
    // Sends one complete message.
    virtual Outcome Send(std::span<const std::uint8_t> message) = 0;
    // How long before its time the port takes a message to send at that time: a browser's port
    // sends each one when it is due, so that a page that wakes late keeps the cable's pace. Zero
    // for a port that sends what it is given at once.
    virtual Duration SendsAhead() const { return {}; }
    // Sends one complete message to start at `when`; a port that does not send ahead is only
    // given a time that has come.
    virtual Outcome SendAt(std::span<const std::uint8_t> message, Instant when) {
        (void)when;
        return Send(message);
    }
    // Drops the messages it holds for a later time; false where it cannot, and they still go.
    virtual bool DropQueued() { return false; }
    // True once every message given to Send has left the port, so that closing it loses none.
    virtual bool HasDelivered() const { return true; }
    // Why the port stopped carrying messages (its server or its destination went away); empty
    // while it works. Send fails once it is broken.
    virtual std::string Broken() const { return {}; }
};

struct MidiPortList {
    std::string api;  // the backend in use, as "JACK" or "ALSA"; empty when there is none
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// An open port, or the reason it would not open.
using InputOpening = Result<std::unique_ptr<MidiInput>>;
using OutputOpening = Result<std::unique_ptr<MidiOutput>>;

class MidiSystem {
  public:
    virtual ~MidiSystem() = default;
    virtual MidiPortList ListPorts() = 0;
    // Opens the port of that exact name.
    virtual InputOpening OpenInput(const std::string& port) = 0;
    virtual OutputOpening OpenOutput(const std::string& port) = 0;
    // A port of Korvel's own, named `name`, that other programs connect to (JACK, ALSA and
    // CoreMIDI; not Windows).
    virtual InputOpening OpenOwnInput(const std::string& name) = 0;
    virtual OutputOpening OpenOwnOutput(const std::string& name) = 0;
};

}  // namespace korvel::midi
