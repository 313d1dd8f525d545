/*
 * Adapts the browser's Web MIDI to the MIDI layer. Access, port listing and opening are each a
 * JSON request to the page, and an opened port is known only by the number the page returns.
 * WebMidiInput and WebMidiOutput hold that number: input drains bytes through MidiPending and
 * MidiTake, output hands each message to MidiSend with its delay, and destroying either asks the
 * page to close the port. ListPorts stays empty until EnsureAccess has been granted, and opening a
 * port of its own always fails.
 */
#include "web_midi.h"

#include "json_text.h"
#include "open_system.h"
#include "page.h"

#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace korvel::web {

namespace {

constexpr const char* kNoOwnPortsText = "a browser cannot make MIDI ports of its own";

class WebMidiInput : public midi::MidiInput {
  public:
    explicit WebMidiInput(int id) : id_(id) {}
    ~WebMidiInput() override { Tell(JsonObject().Add("kind", "midiClose").Add("id", id_).Text()); }
    WebMidiInput(const WebMidiInput&) = delete;
    WebMidiInput& operator=(const WebMidiInput&) = delete;

    // Appends rather than replaces, so bytes already in `into` are kept. For example, 3 pending
    // bytes on a 10-byte vector resize it to 13 and fill indices 10 to 12.
    void TakeBytes(std::vector<std::uint8_t>& into) override {
        const std::size_t pending = MidiPending(id_);
        if (pending == 0) {
            return;
        }
        const std::size_t from = into.size();
        into.resize(from + pending);
        MidiTake(id_, into.data() + from, pending);
    }
    // The page's answer is returned as it stands, as the text describing the port's state.
    std::string Broken() const override {
        return Tell(JsonObject().Add("kind", "midiBroken").Add("id", id_).Text());
    }

  private:
    int id_;
};

class WebMidiOutput : public midi::MidiOutput {
  public:
    WebMidiOutput(int id, midi::Clock& clock) : id_(id), clock_(clock) {}
    ~WebMidiOutput() override { Tell(JsonObject().Add("kind", "midiClose").Add("id", id_).Text()); }
    WebMidiOutput(const WebMidiOutput&) = delete;
    WebMidiOutput& operator=(const WebMidiOutput&) = delete;

    // The browser takes a SysEx message of any length in one send.
    std::size_t MaxMessageLength() const override {
        return std::numeric_limits<std::size_t>::max();
    }
    Outcome Send(std::span<const std::uint8_t> message) override {
        return SendAt(message, clock_.Now());
    }
    midi::Duration SendsAhead() const override { return kWebMidiSendAhead; }
    Outcome SendAt(std::span<const std::uint8_t> message, midi::Instant when) override {
        // The delay is in milliseconds as a double, and a due time already past gives a negative
        // delay. Send passes the current time, so its delay is about zero.
        const std::chrono::duration<double, std::milli> delay = when - clock_.Now();
        const std::string problem = MidiSend(id_, message.data(), message.size(), delay.count());
        return problem.empty() ? Outcome::Success() : Outcome::Failure(problem);
    }
    // Where the browser has MIDIOutput.clear().
    bool DropQueued() override {
        // Only the answer "cleared" reports that the queue was dropped; any other answer means it
        // was not.
        return Tell(JsonObject().Add("kind", "midiClear").Add("id", id_).Text()) == "cleared";
    }
    std::string Broken() const override {
        return Tell(JsonObject().Add("kind", "midiBroken").Add("id", id_).Text());
    }

  private:
    int id_;
    midi::Clock& clock_;
};

// The page answers an opening with "#7" for its port number, or with the reason.
std::optional<int> OpenedId(const std::string& answer) {
    // "#7" gives 7; an answer without the leading '#', or with no number after it, gives nullopt
    // whatever its text.
    if (const auto id = answer.starts_with('#') ? NumberIn(answer.substr(1)) : std::nullopt) {
        return static_cast<int>(*id);
    }
    return std::nullopt;
}

std::string WhyNotOpened(const std::string& answer) {
    return answer.empty() ? "the port would not open" : answer;
}

}  // namespace

std::string WebMidiSystem::EnsureAccess() {
    // Once access is granted, the browser is not asked again.
    if (granted_) {
        return {};
    }
    const std::string answer = Ask(JsonObject().Add("kind", "midiAccess").Text());
    if (answer == "none") {
        return kNoWebMidiText;
    }
    if (answer == "refused") {
        return kMidiRefusedText;
    }
    // Only an empty answer grants access. Any other text is returned as the message, and the next
    // call asks again.
    granted_ = answer.empty();
    return answer;
}

midi::MidiPortList WebMidiSystem::ListPorts() {
    midi::MidiPortList list;
    if (!granted_) {
        return list;
    }
    // One line for the API, then one per port: "<" an input, ">" an output.
    std::istringstream lines(Tell(JsonObject().Add("kind", "midiPorts").Text()));
    // The first line names the API. After it, lines of one character or fewer are skipped, and any
    // line not starting with '<' is taken as an output; for example, "<Port" becomes input "Port".
    std::getline(lines, list.api);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 1) {
            (line[0] == '<' ? list.inputs : list.outputs).push_back(line.substr(1));
        }
    }
    return list;
}

midi::InputOpening WebMidiSystem::OpenInput(const std::string& port) {
    const std::string answer =
        Tell(JsonObject().Add("kind", "midiOpenInput").Add("name", port).Text());
    if (const auto id = OpenedId(answer)) {
        // The page closes the opened port when this object is destroyed.
        return std::unique_ptr<midi::MidiInput>(std::make_unique<WebMidiInput>(*id));
    }
    return midi::InputOpening::Failure(WhyNotOpened(answer));
}

midi::OutputOpening WebMidiSystem::OpenOutput(const std::string& port) {
    const std::string answer =
        Tell(JsonObject().Add("kind", "midiOpenOutput").Add("name", port).Text());
    if (const auto id = OpenedId(answer)) {
        // The output gets the system's clock, so its due times are read against the clock the send
        // session runs on.
        return std::unique_ptr<midi::MidiOutput>(std::make_unique<WebMidiOutput>(*id, clock_));
    }
    return midi::OutputOpening::Failure(WhyNotOpened(answer));
}

midi::InputOpening WebMidiSystem::OpenOwnInput(const std::string&) {
    return midi::InputOpening::Failure(kNoOwnPortsText);
}

midi::OutputOpening WebMidiSystem::OpenOwnOutput(const std::string&) {
    return midi::OutputOpening::Failure(kNoOwnPortsText);
}

}  // namespace korvel::web

namespace korvel::midi {

// The name is ignored. The function-static clock lives for the whole program, so every system made
// here refers to the same clock for as long as it exists.
std::unique_ptr<MidiSystem> OpenSystem(const std::string&) {
    static SteadyClock clock;
    return std::make_unique<web::WebMidiSystem>(clock);
}

}  // namespace korvel::midi
