/*
 * A JACK MIDI input port. JACK's real-time callback copies each incoming event's bytes into the
 * client's ring buffer, and the caller's thread drains that ring through TakeBytes. Open sets up
 * the client and port with room for kReceiveLimit bytes, then connects to the named source. A
 * lost_ flag, stored with release order on the real-time thread and loaded with acquire order,
 * reports events that did not fit.
 */
#include "jack_input.h"

#include "jack_client.h"
#include "midi_limits.h"

#include <jack/midiport.h>

#include <atomic>

namespace korvel::midi {

namespace {

constexpr const char* kSkippedCycleText = "JACK skipped a cycle: some of what came may be lost";

class JackInput : public MidiInput {
  public:
    Outcome Open(const std::string& client, const std::string& portName,
                 const std::string& source) {
        // Room for all a receive may keep, so that nothing is dropped between two polls.
        if (auto opened = jack_.Open(client, portName, JackPortIsInput, kReceiveLimit,
                                     &JackInput::Process, this);
            !opened) {
            return opened;
        }
        // An empty source leaves the port unconnected, and opening still succeeds.
        if (!source.empty() && !jack_.Connect(source)) {
            return Outcome::Failure("the port is not there");
        }
        return Outcome::Success();
    }

    std::string LostInput() const override {
        // A dropped event is reported ahead of a skipped cycle. Nothing here clears lost_, so this
        // text stays once set.
        if (lost_.load(std::memory_order_acquire)) {
            return kLostInputText;
        }
        return jack_.SkippedCycle() ? kSkippedCycleText : std::string();
    }
    std::string Broken() const override { return jack_.Broken(); }

    void TakeBytes(std::vector<std::uint8_t>& into) override {
        // Only what is there now is read; bytes the callback writes later wait for the next call.
        const std::size_t count = jack_ringbuffer_read_space(jack_.Ring());
        const std::size_t at = into.size();
        // Appends rather than replaces: with 3 bytes already in `into` and 5 in the ring, `into`
        // grows to 8 and the new bytes land at 3 to 7.
        into.resize(at + count);
        jack_ringbuffer_read(jack_.Ring(), reinterpret_cast<char*>(into.data() + at), count);
    }

  private:
    // JACK's real-time thread: copies each event's bytes as they are, without waiting.
    static int Process(jack_nframes_t frames, void* self) {
        auto* input = static_cast<JackInput*>(self);
        const JackClient& jack = input->jack_;
        void* buffer = jack_port_get_buffer(jack.Port(), frames);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            // An event JACK cannot return is skipped without being counted as lost.
            if (jack_midi_event_get(&event, buffer, i) != 0) {
                continue;
            }
            // An event only in part would join two messages; one that does not fit is lost
            // whole, and said so.
            if (jack_ringbuffer_write_space(jack.Ring()) < event.size) {
                input->lost_.store(true, std::memory_order_release);
                continue;
            }
            jack_ringbuffer_write(jack.Ring(), reinterpret_cast<const char*>(event.buffer),
                                  event.size);
        }
        // JACK takes a zero return as a successful cycle.
        return 0;
    }

    JackClient jack_;
    std::atomic<bool> lost_ = false;
};

}  // namespace

InputOpening OpenJackInput(const std::string& client, const std::string& portName,
                           const std::string& source) {
    auto input = std::make_unique<JackInput>();
    if (auto opened = input->Open(client, portName, source); !opened) {
        return InputOpening::Failure(opened.reason());
    }
    return input;
}

}  // namespace korvel::midi
