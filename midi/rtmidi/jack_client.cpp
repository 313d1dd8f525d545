#include "jack_client.h"

#include "midi_port.h"

#include <jack/midiport.h>

namespace korvel::midi {

namespace {

constexpr const char* kServerGoneText = "the JACK server went away";

}  // namespace

int JackClient::Process(jack_nframes_t frames, void* self) {
    auto* client = static_cast<JackClient*>(self);
    // A cycle that does not begin where the last one ended was skipped for this client.
    const jack_nframes_t at = jack_last_frame_time(client->client_);
    if (client->hadCycle_ && at != client->nextFrame_) {
        client->gap_.store(true, std::memory_order_release);
    }
    client->hadCycle_ = true;
    client->nextFrame_ = at + frames;
    const int result = client->process_(frames, client->processSelf_);
    client->cycles_.fetch_add(1, std::memory_order_release);
    return result;
}

// JACK's own thread, when the server ends or throws the client out: only a flag is set here.
void JackClient::OnShutdown(void* self) {
    static_cast<JackClient*>(self)->serverGone_.store(true, std::memory_order_release);
}

// JACK's notification thread, after each cycle the server saw run late.
int JackClient::OnXrun(void* self) {
    static_cast<JackClient*>(self)->xrun_.store(true, std::memory_order_release);
    return 0;
}

// JACK's notification thread, for every connection made or broken on the server. A peer that
// goes away (its program ended, its interface unplugged) takes its connections with it; the
// port's own connection is announced before that, as the notifications come in order.
void JackClient::OnConnection(jack_port_id_t a, jack_port_id_t b, int connected, void* self) {
    auto* client = static_cast<JackClient*>(self);
    if (jack_port_by_id(client->client_, a) != client->port_ &&
        jack_port_by_id(client->client_, b) != client->port_) {
        return;
    }
    const int change = connected != 0 ? 1 : -1;
    const int links = client->links_.fetch_add(change) + change;
    if (links <= 0 && client->peerNamed_.load(std::memory_order_acquire)) {
        client->peerGone_.store(true, std::memory_order_release);
    }
}

std::string JackClient::Broken() const {
    if (serverGone_.load(std::memory_order_acquire)) {
        return kServerGoneText;
    }
    return peerGone_.load(std::memory_order_acquire) ? kPeerGoneText : "";
}

// The server reports every late cycle, also the dummy driver's timer waking a few microseconds
// late in synchronous mode, where no client is passed over and nothing is lost; only a late
// cycle that this client did not run loses what came in it.
bool JackClient::SkippedCycle() const {
    return xrun_.load(std::memory_order_acquire) && gap_.load(std::memory_order_acquire);
}

JackClient::~JackClient() {
    if (client_ != nullptr) {
        // Returns once the process callback has run for the last time.
        jack_deactivate(client_);
        jack_client_close(client_);
    }
    if (ring_ != nullptr) {
        jack_ringbuffer_free(ring_);
    }
}

Outcome JackClient::Open(const std::string& client, const std::string& portName,
                         unsigned long portFlags, std::size_t ringBytes,
                         JackProcessCallback process, void* self) {
    isInput_ = (portFlags & JackPortIsInput) != 0;
    ring_ = jack_ringbuffer_create(ringBytes);
    if (ring_ == nullptr) {
        return Outcome::Failure("there is not enough memory for the port");
    }
    jack_status_t status{};
    client_ = jack_client_open(client.c_str(), JackNoStartServer, &status);
    if (client_ == nullptr) {
        return Outcome::Failure("the JACK server is not running");
    }
    port_ = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, portFlags, 0);
    if (port_ == nullptr) {
        return Outcome::Failure("JACK would not make the port");
    }
    process_ = process;
    processSelf_ = self;
    jack_on_shutdown(client_, &JackClient::OnShutdown, this);
    if (jack_set_process_callback(client_, &JackClient::Process, this) != 0 ||
        jack_set_xrun_callback(client_, &JackClient::OnXrun, this) != 0 ||
        jack_set_port_connect_callback(client_, &JackClient::OnConnection, this) != 0 ||
        jack_activate(client_) != 0) {
        return Outcome::Failure("JACK would not start the port");
    }
    return Outcome::Success();
}

bool JackClient::Connect(const std::string& other) {
    const char* ours = jack_port_name(port_);
    // Set first: the connection may be announced before jack_connect returns.
    peerNamed_.store(true, std::memory_order_release);
    return (isInput_ ? jack_connect(client_, other.c_str(), ours)
                     : jack_connect(client_, ours, other.c_str())) == 0;
}

}  // namespace korvel::midi
