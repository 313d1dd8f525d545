/*
 * Routes MIDI on ALSA: listing and own outputs go straight to RtMidi, and inputs use the own ALSA
 * reader. Outputs to a named port are opened by RtMidi, then wrapped to watch their destination.
 */
#include "alsa_system.h"

#include "alsa_input.h"
#include "alsa_output.h"

#include <alsa/asoundlib.h>

namespace korvel::midi {

namespace {

void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsa() {
    snd_lib_error_set_handler(Quiet);
}

AlsaSystem::AlsaSystem(std::string clientName)
    : clientName_(std::move(clientName)), rtmidi_(clientName_, RtMidi::LINUX_ALSA) {}

InputOpening AlsaSystem::OpenInput(const std::string& port) {
    return OpenAlsaInput(clientName_, "receive", port);
}

OutputOpening AlsaSystem::OpenOutput(const std::string& port) {
    OutputOpening output = rtmidi_.OpenOutput(port);
    if (!output) {
        return output;
    }
    return WatchAlsaDestination(*std::move(output), clientName_, port);
}

InputOpening AlsaSystem::OpenOwnInput(const std::string& name) {
    return OpenAlsaInput(clientName_, name, {});
}

}  // namespace korvel::midi
