// A clock the test moves by hand, and MIDI ports that deliver scripted bytes and record what
// is sent. A port the test did not set up cannot be opened.
#pragma once

#include "midi_clock.h"
#include "midi_port.h"
#include "send_session.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel::midi::testing {

class FakeClock : public Clock {
  public:
    Instant Now() override { return now; }
    void Advance(Duration by) { now += by; }
    Instant now{};
};

// Steps a send to its end on the fake clock, as the progress dialog does on the real one;
// `cancelNow` is asked before every step.
inline void RunSend(SendSession& session, FakeClock& clock,
                    const std::function<bool()>& cancelNow = {}) {
    while (!session.HasEnded()) {
        if (cancelNow && cancelNow()) {
            session.Cancel();
        }
        clock.now = std::max(clock.now, session.Step());
    }
}

// Steps a send as the send dialogs do: on to the moment the port may close.
inline void RunSendToClose(SendSession& session, FakeClock& clock,
                           const std::function<bool()>& cancelNow = {}) {
    for (;;) {
        if (cancelNow && cancelNow()) {
            session.Cancel();
        }
        const Instant wakeUp = session.WakeUpAfter(session.Step());
        if (session.MayClosePort(clock.now)) {
            return;
        }
        clock.now = std::max(clock.now, wakeUp);
    }
}

class FakeInput : public MidiInput {
  public:
    // What the next TakeBytes calls deliver, one piece each.
    std::deque<std::vector<std::uint8_t>> pieces;
    std::string lost;    // why the system dropped some input, once it has
    std::string broken;  // why the port stopped, once it has
    // A fault the test schedules for when `afterPieces` pieces have been taken: the system
    // drops the next piece (`drop`) and says `lose`, or says nothing (as WinMM does); the peer
    // goes away (`breakWith`) and the pieces left never come; or nothing comes for `stall` on
    // `clock`.
    struct Fault {
        std::size_t afterPieces = 0;
        bool drop = false;
        std::string lose{};
        std::string breakWith{};
        Duration stall{};
    };
    std::deque<Fault> faults;  // in the order they come
    FakeClock* clock = nullptr;
    // Every byte handed on: what reached the port.
    std::vector<std::uint8_t> delivered;

    std::string LostInput() const override { return lost; }
    std::string Broken() const override { return broken; }
    void TakeBytes(std::vector<std::uint8_t>& into) override {
        while (!faults.empty() && faults.front().afterPieces == taken_) {
            const Fault fault = faults.front();
            faults.pop_front();
            if (fault.drop && !pieces.empty()) {
                lost = fault.lose;
                pieces.pop_front();
                ++taken_;
            }
            if (!fault.breakWith.empty()) {
                broken = fault.breakWith;
                pieces.clear();
            }
            if (fault.stall != Duration{}) {
                if (clock == nullptr) {
                    std::abort();  // a stall needs the clock it runs on
                }
                quietUntil_ = clock->now + fault.stall;
            }
        }
        if (clock != nullptr && clock->now < quietUntil_) {
            return;
        }
        if (!pieces.empty()) {
            into.insert(into.end(), pieces.front().begin(), pieces.front().end());
            delivered.insert(delivered.end(), pieces.front().begin(), pieces.front().end());
            pieces.pop_front();
            ++taken_;
        }
    }

  private:
    std::size_t taken_ = 0;
    Instant quietUntil_{};
};

class FakeOutput : public MidiOutput {
  public:
    explicit FakeOutput(FakeClock& clock) : clock_(clock) {}
    std::size_t maxLength = 16379;
    int failAt = -1;             // the message number that fails
    Duration sendTakes{};        // how long the port holds the caller in each Send
    bool holdsUntilOut = false;  // holds it for the message's cable time too, as on Windows
    bool delivered = true;       // all that was sent has left the port
    std::string broken;          // why the port stopped, once it has
    // The peer goes away with `breakWith` once this many messages are sent.
    int breaksAfter = -1;
    std::string breakWith;
    int sentWhileBroken = 0;         // a session must never send to a port that broke
    std::optional<Instant> brokeAt;  // when the peer went away, after `breaksAfter` messages
    // A port that takes messages this long before their time, as a browser's does; one that
    // can drop those it holds drops them from `sent`.
    Duration sendsAhead{};
    bool dropsQueued = false;
    bool HasDelivered() const override { return delivered; }
    std::string Broken() const override {
        return breaksAfter >= 0 && static_cast<int>(sent.size()) >= breaksAfter ? breakWith
                                                                                : broken;
    }
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<Instant> sentAt;
    std::vector<Instant> sentFor;  // the time each message was given to start at

    Duration SendsAhead() const override { return sendsAhead; }
    Outcome SendAt(std::span<const std::uint8_t> message, Instant when) override {
        if (when < clock_.Now() || when > clock_.Now() + sendsAhead) {
            std::abort();  // a time past, or beyond the port's reach
        }
        const std::size_t before = sent.size();
        Outcome result = Send(message);
        if (sent.size() > before) {
            sentFor.push_back(when);
        }
        return result;
    }
    bool DropQueued() override {
        if (!dropsQueued) {
            return false;
        }
        while (!sentFor.empty() && sentFor.back() > clock_.Now()) {
            sent.pop_back();
            sentAt.pop_back();
            sentFor.pop_back();
        }
        return true;
    }

    std::size_t MaxMessageLength() const override { return maxLength; }
    Outcome Send(std::span<const std::uint8_t> message) override {
        if (!Broken().empty()) {
            ++sentWhileBroken;
            return Outcome::Failure(Broken());
        }
        if (static_cast<int>(sent.size()) == failAt) {
            return Outcome::Failure("the cable was pulled");
        }
        sent.emplace_back(message.begin(), message.end());
        sentAt.push_back(clock_.Now());
        if (static_cast<int>(sent.size()) == breaksAfter) {
            brokeAt = clock_.Now();
        }
        clock_.Advance(sendTakes + (holdsUntilOut
                                        ? kCableTimePerByte * static_cast<int>(message.size())
                                        : Duration{}));
        return {};
    }

  private:
    FakeClock& clock_;
};

// Hands out the inputs and outputs the test made; they stay the test's to look at. A port of
// Korvel's own that the test did not make is a loopback, as on JACK and ALSA: it is listed on
// the other side under its name, and what is sent there arrives at it.
class FakeMidiSystem : public MidiSystem {
  public:
    MidiPortList ports{"Fake", {}, {}};
    std::map<std::string, FakeInput*> inputs;
    std::map<std::string, FakeOutput*> outputs;
    std::map<std::string, std::string> refusals;  // a port that will not open, and its reason

    FakeInput& AddInput(const std::string& name) {
        ports.inputs.push_back(name);
        ownedInputs_.push_back(std::make_unique<FakeInput>());
        return *(inputs[name] = ownedInputs_.back().get());
    }
    FakeOutput& AddOutput(const std::string& name, FakeClock& clock) {
        ports.outputs.push_back(name);
        ownedOutputs_.push_back(std::make_unique<FakeOutput>(clock));
        return *(outputs[name] = ownedOutputs_.back().get());
    }

    MidiPortList ListPorts() override { return ports; }
    InputOpening OpenInput(const std::string& port) override {
        return Open<InputOpening, MidiInput>(inputs, port);
    }
    OutputOpening OpenOutput(const std::string& port) override {
        if (const auto loop = loops_.find(port); loop != loops_.end()) {
            return std::unique_ptr<MidiOutput>(
                std::make_unique<LoopOutput>(*loop->second, loopsOpen_[port], false));
        }
        return Open<OutputOpening, MidiOutput>(outputs, port);
    }
    InputOpening OpenOwnInput(const std::string& port) override {
        if (!inputs.contains(port) && !loops_.contains(port)) {
            if (const auto refusal = refusals.find(port); refusal != refusals.end()) {
                return InputOpening::Failure(refusal->second);
            }
            ports.outputs.push_back(port);
            ownedInputs_.push_back(std::make_unique<FakeInput>());
            loops_[port] = ownedInputs_.back().get();
            return std::unique_ptr<MidiInput>(std::make_unique<OwnLoopInput>(
                *loops_[port], loopsOpen_[port] = std::make_shared<bool>(true)));
        }
        return OpenInput(port);
    }
    OutputOpening OpenOwnOutput(const std::string& port) override {
        if (!outputs.contains(port) && !inputs.contains(port)) {
            return std::unique_ptr<MidiOutput>(
                std::make_unique<LoopOutput>(AddInput(port), nullptr, true));
        }
        return OpenOutput(port);
    }

  private:
    // A port that forwards to one the test keeps, unless the test made it refuse.
    template <typename Opening, typename Port, typename Map>
    Opening Open(Map& kept, const std::string& name) const {
        if (const auto refusal = refusals.find(name); refusal != refusals.end()) {
            return Opening::Failure(refusal->second);
        }
        const auto it = kept.find(name);
        if (it == kept.end()) {
            return Opening::Failure(name + " is not there");
        }
        return std::unique_ptr<Port>(
            std::make_unique<Forward<Port, typename Map::mapped_type>>(*it->second));
    }

    template <typename Port, typename Target>
    struct Forward;

    // Delivers what it is sent to an input, a message a piece. As when a program's port goes
    // away on JACK and ALSA, the other end of a loopback breaks when the own end closes: an own
    // output breaks the input it fed, a closed own input the outputs that fed it.
    struct LoopOutput : MidiOutput {
        LoopOutput(FakeInput& to, std::shared_ptr<const bool> peerOpen, bool own)
            : to_(to), peerOpen_(std::move(peerOpen)), own_(own) {}
        ~LoopOutput() override {
            if (own_) {
                to_.broken = kPeerGoneText;
            }
        }
        std::size_t MaxMessageLength() const override { return kReceiveLimit; }
        std::string Broken() const override {
            return peerOpen_ && !*peerOpen_ ? kPeerGoneText : "";
        }
        Outcome Send(std::span<const std::uint8_t> message) override {
            if (const std::string broken = Broken(); !broken.empty()) {
                return Outcome::Failure(broken);
            }
            to_.pieces.emplace_back(message.begin(), message.end());
            return {};
        }
        FakeInput& to_;
        std::shared_ptr<const bool> peerOpen_;
        bool own_;
    };
    struct OwnLoopInput : MidiInput {
        OwnLoopInput(FakeInput& from, std::shared_ptr<bool> open)
            : from_(from), open_(std::move(open)) {}
        ~OwnLoopInput() override { *open_ = false; }
        void TakeBytes(std::vector<std::uint8_t>& into) override { from_.TakeBytes(into); }
        std::string LostInput() const override { return from_.LostInput(); }
        std::string Broken() const override { return from_.Broken(); }
        FakeInput& from_;
        std::shared_ptr<bool> open_;
    };
    std::map<std::string, FakeInput*> loops_;  // own inputs, by the output name they are listed as
    std::map<std::string, std::shared_ptr<bool>> loopsOpen_;  // whether each is still open

    std::vector<std::unique_ptr<FakeInput>> ownedInputs_;
    std::vector<std::unique_ptr<FakeOutput>> ownedOutputs_;
};

template <>
struct FakeMidiSystem::Forward<MidiInput, FakeInput*> : MidiInput {
    explicit Forward(FakeInput& target) : target_(target) {}
    void TakeBytes(std::vector<std::uint8_t>& into) override { target_.TakeBytes(into); }
    std::string LostInput() const override { return target_.LostInput(); }
    std::string Broken() const override { return target_.Broken(); }
    FakeInput& target_;
};

template <>
struct FakeMidiSystem::Forward<MidiOutput, FakeOutput*> : MidiOutput {
    explicit Forward(FakeOutput& target) : target_(target) {}
    std::size_t MaxMessageLength() const override { return target_.MaxMessageLength(); }
    Outcome Send(std::span<const std::uint8_t> message) override { return target_.Send(message); }
    Duration SendsAhead() const override { return target_.SendsAhead(); }
    Outcome SendAt(std::span<const std::uint8_t> message, Instant when) override {
        return target_.SendAt(message, when);
    }
    bool DropQueued() override { return target_.DropQueued(); }
    bool HasDelivered() const override { return target_.HasDelivered(); }
    std::string Broken() const override { return target_.Broken(); }
    FakeOutput& target_;
};

}  // namespace korvel::midi::testing
