/*
 * Wraps an output opened through RtMidi with a second ALSA sequencer client, used only to ask
 * whether the destination address is still on the sequencer. Send checks that first and returns
 * the reason instead of sending. Broken remembers a vanished destination in gone_; while the
 * destination is present, it reports the wrapped output's own reason. WatchAlsaDestination builds
 * the wrapper, or fails when the address cannot be read or the sequencer will not open.
 */
#include "alsa_output.h"

#include "port_match.h"

#include <alsa/asoundlib.h>

namespace korvel::midi {

namespace {

class AlsaWatchedOutput : public MidiOutput {
  public:
    AlsaWatchedOutput(std::unique_ptr<MidiOutput> output, snd_seq_t* seq, AlsaAddress destination)
        : output_(std::move(output)), seq_(seq), destination_(destination) {}
    AlsaWatchedOutput(const AlsaWatchedOutput&) = delete;
    AlsaWatchedOutput& operator=(const AlsaWatchedOutput&) = delete;
    ~AlsaWatchedOutput() override {
        // The wrapped output is closed before the watching client's sequencer handle, which this
        // object owns.
        output_.reset();
        snd_seq_close(seq_);
    }

    std::size_t MaxMessageLength() const override { return output_->MaxMessageLength(); }
    bool HasDelivered() const override { return output_->HasDelivered(); }

    Outcome Send(std::span<const std::uint8_t> message) override {
        if (const std::string broken = Broken(); !broken.empty()) {
            return Outcome::Failure(broken);
        }
        return output_->Send(message);
    }

    // Once gone, the port stays broken: one plugged in again at the same address is not
    // subscribed any more.
    std::string Broken() const override {
        if (!gone_) {
            snd_seq_port_info_t* info = nullptr;
            snd_seq_port_info_alloca(&info);
            gone_ =
                snd_seq_get_any_port_info(seq_, destination_.client, destination_.port, info) < 0;
        }
        return gone_ ? kPeerGoneText : output_->Broken();
    }

  private:
    std::unique_ptr<MidiOutput> output_;
    snd_seq_t* seq_;
    AlsaAddress destination_;
    mutable bool gone_ = false;  // only the caller's thread looks
};

}  // namespace

OutputOpening WatchAlsaDestination(std::unique_ptr<MidiOutput> output, const std::string& client,
                                   const std::string& destination) {
    const auto address = AlsaAddressOf(destination);
    // On any failure the given output is destroyed along with the unique_ptr taken by value.
    if (!address) {
        return OutputOpening::Failure("the port is not there");
    }
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
        return OutputOpening::Failure("the ALSA sequencer is not there");
    }
    snd_seq_set_client_name(seq, client.c_str());
    // Converted to the base pointer type that OutputOpening holds.
    return std::unique_ptr<MidiOutput>(
        std::make_unique<AlsaWatchedOutput>(std::move(output), seq, *address));
}

}  // namespace korvel::midi
