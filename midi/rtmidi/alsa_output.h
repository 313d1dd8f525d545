// An output port on ALSA's sequencer that watches its destination. RtMidi sends to its port's
// subscribers; when the destination goes away (the interface unplugged, its program ended) the
// subscription goes with it, and what is sent after that reaches nobody without a word.
#pragma once

#include "midi_port.h"

#include <memory>
#include <string>

namespace korvel::midi {

// `output`, opened to the listed port `destination` ("W2:W2 MIDI 1 24:0"), broken once that
// port is no longer on the sequencer; a sequencer client named `client` looks for it. The
// reason when ALSA refuses.
OutputOpening WatchAlsaDestination(std::unique_ptr<MidiOutput> output, const std::string& client,
                                   const std::string& destination);

}  // namespace korvel::midi
