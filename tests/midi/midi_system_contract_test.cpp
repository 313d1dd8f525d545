// What the sessions rely on from every MIDI system, checked on the fake the other suites use and
// on the system's own (scripts/midi-e2e.sh runs this with a JACK server and
// KORVEL_SYSTEM_CONTRACT=Jack, the virtual machine with KORVEL_SYSTEM_CONTRACT=ALSA and, under
// Wine, "Windows MultiMedia"; elsewhere that half is skipped). A system that makes no ports of
// its own (WinMM) is given a port whose output comes back at its input: KORVEL_CONTRACT_LOOP
// names it as both lists do, without their numbers. A port whose peer went away is broken: on
// each system the peer is made to vanish its own way (OwnPortPeer, SuppliedPeer).
#include "fake_midi.h"

#include "midi_port.h"
#include "open_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <thread>

namespace korvel::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A port of another program's, listed as `listed`, that `vanish` makes go away as an unplugged
// interface or an ended program does.
struct VanishingPeer {
    std::string listed;
    std::function<void()> vanish;
};
enum class PeerSide { input, output };

struct SystemUnderTest {
    const char* name;
    // Null when the system is not there to test.
    std::function<std::unique_ptr<MidiSystem>()> make;
    // Waits for `done`, as long as the system may take to carry bytes; false if it never is.
    std::function<bool(const std::function<bool()>& done)> settle;
    // A peer on `side` (an input for the test's output to send to, or an output for its input);
    // empty when the system cannot make one.
    std::function<std::optional<VanishingPeer>(
        MidiSystem&, PeerSide side,
        const std::function<bool(const std::function<bool()>&)>& settle)>
        peer;
};

void PrintTo(const SystemUnderTest& system, std::ostream* out) {
    *out << system.name;
}

// The fake carries bytes at once, though an input hands them over a piece at a time.
bool AtOnce(const std::function<bool()>& done) {
    for (int look = 0; look < 100; ++look) {
        if (done()) {
            return true;
        }
    }
    return false;
}

// Long enough for a machine so busy that listing the ports takes seconds, as one once was.
bool WithinSeconds(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The listed name of an own port: JACK and ALSA add the client's name, ALSA its number.
std::optional<std::string> Listed(const std::vector<std::string>& names, const std::string& own) {
    const auto it = std::find_if(names.begin(), names.end(), [&own](const std::string& n) {
        return n.find(own) != std::string::npos;
    });
    return it == names.end() ? std::nullopt : std::optional<std::string>(*it);
}

// On JACK, ALSA and the fake the peer is a port of Korvel's own, and it goes away when it
// closes: with its JACK client, its ALSA sequencer client, its end of the fake's loopback.
std::optional<VanishingPeer> OwnPortPeer(
    MidiSystem& system, PeerSide side,
    const std::function<bool(const std::function<bool()>&)>& settle) {
    auto own = std::make_shared<std::unique_ptr<MidiInput>>();
    auto ownOutput = std::make_shared<std::unique_ptr<MidiOutput>>();
    if (side == PeerSide::input) {
        InputOpening opened = system.OpenOwnInput("contract-peer-in");
        if (!opened) {
            return std::nullopt;
        }
        *own = *std::move(opened);
    } else {
        OutputOpening opened = system.OpenOwnOutput("contract-peer-out");
        if (!opened) {
            return std::nullopt;
        }
        *ownOutput = *std::move(opened);
    }
    std::optional<std::string> listed;
    const bool isListed = settle([&] {
        const MidiPortList ports = system.ListPorts();
        return (listed = side == PeerSide::input ? Listed(ports.outputs, "contract-peer-in")
                                                 : Listed(ports.inputs, "contract-peer-out"))
            .has_value();
    });
    if (!isListed) {
        return std::nullopt;
    }
    return VanishingPeer{*listed, [own, ownOutput] {
                             own->reset();
                             ownOutput->reset();
                         }};
}

// A system without ports of its own (Windows) is given one by the script that runs the suite:
// KORVEL_CONTRACT_PEER names a port on both sides (a loopback driver's), and the command in
// KORVEL_CONTRACT_PEER_GONE takes it away. Run one of the two cases at a time
// (--gtest_filter=*PeerVanished*Input*), as the port does not come back.
std::optional<VanishingPeer> SuppliedPeer(
    MidiSystem& system, PeerSide side,
    const std::function<bool(const std::function<bool()>&)>& settle) {
    const char* port = std::getenv("KORVEL_CONTRACT_PEER");
    const char* gone = std::getenv("KORVEL_CONTRACT_PEER_GONE");
    if (port == nullptr || gone == nullptr) {
        return OwnPortPeer(system, side, settle);
    }
    const std::string command = gone;
    return VanishingPeer{port, [command] { (void)std::system(command.c_str()); }};
}

std::vector<SystemUnderTest> Systems() {
    std::vector<SystemUnderTest> systems;
    systems.push_back(
        {"Fake", [] { return std::make_unique<testing::FakeMidiSystem>(); }, AtOnce, OwnPortPeer});
    systems.push_back({"System",
                       []() -> std::unique_ptr<MidiSystem> {
                           if (std::getenv("KORVEL_SYSTEM_CONTRACT") == nullptr) {
                               return nullptr;
                           }
                           return OpenSystem("korvel-contract");
                       },
                       WithinSeconds, SuppliedPeer});
    return systems;
}

class MidiSystemContract : public ::testing::TestWithParam<SystemUnderTest> {
  protected:
    void SetUp() override {
        system_ = GetParam().make();
        if (!system_) {
            GTEST_SKIP() << "set KORVEL_SYSTEM_CONTRACT to the API to test";
        }
        // The system's own must be the API asked for, not whichever answered.
        if (const char* api = std::getenv("KORVEL_SYSTEM_CONTRACT");
            api != nullptr && std::string(GetParam().name) == "System") {
            ASSERT_EQ(system_->ListPorts().api, api);
        }
    }
    bool Settle(const std::function<bool()>& done) { return GetParam().settle(done); }
    // The peer of a port, which the test may make vanish; none on a system that makes no ports
    // of its own when no peer is supplied (the test then skips).
    std::optional<VanishingPeer> Peer(PeerSide side) {
        if (Loop() && std::getenv("KORVEL_CONTRACT_PEER") == nullptr) {
            return std::nullopt;
        }
        return GetParam().peer(*system_, side, GetParam().settle);
    }
    // The port that stands for an own port where the system makes none; null elsewhere.
    static const char* Loop() {
        return std::string(GetParam().name) == "System" ? std::getenv("KORVEL_CONTRACT_LOOP")
                                                        : nullptr;
    }
    // Bytes that arrive at `input` until `want` of them have come.
    Bytes Arrived(MidiInput& input, std::size_t want) {
        Bytes got;
        Settle([&] {
            input.TakeBytes(got);
            return got.size() >= want;
        });
        return got;
    }

    std::unique_ptr<MidiSystem> system_;
};

Bytes SysEx(std::size_t length, std::uint8_t fill) {
    Bytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

TEST_P(MidiSystemContract, APortThatIsNotThereDoesNotOpenAndSaysWhy) {
    const InputOpening input = system_->OpenInput("no such port 42");
    const OutputOpening output = system_->OpenOutput("no such port 42");
    ASSERT_FALSE(input);
    ASSERT_FALSE(output);
    EXPECT_FALSE(input.reason().empty());
    EXPECT_FALSE(output.reason().empty());
}

TEST_P(MidiSystemContract, AnOwnOutputIsListedAndCarriesMessagesWholeAndInOrder) {
    const std::string own = Loop() ? Loop() : "contract-out";
    OutputOpening output = [&]() -> OutputOpening {
        if (!Loop()) {
            return system_->OpenOwnOutput(own);
        }
        const auto named = Listed(system_->ListPorts().outputs, own);
        return named ? system_->OpenOutput(*named) : OutputOpening::Failure("not listed");
    }();
    ASSERT_TRUE(output) << output.reason();
    std::optional<std::string> listed;
    ASSERT_TRUE(
        Settle([&] { return (listed = Listed(system_->ListPorts().inputs, own)).has_value(); }));
    InputOpening input = system_->OpenInput(*listed);
    ASSERT_TRUE(input) << input.reason();

    const Bytes messages[] = {SysEx(300, 0x11), {0x90, 0x40, 0x7F}, SysEx(4000, 0x22)};
    Bytes all;
    for (const Bytes& message : messages) {
        ASSERT_TRUE((*output)->Send(message));
        all.insert(all.end(), message.begin(), message.end());
    }
    EXPECT_EQ(Arrived(**input, all.size()), all);
    EXPECT_TRUE(Settle([&] { return (*output)->HasDelivered(); }));
    EXPECT_GE((*output)->MaxMessageLength(), std::size_t{4000});
    EXPECT_EQ((*output)->Broken(), "");
    EXPECT_EQ((*input)->Broken(), "");
    EXPECT_EQ((*input)->LostInput(), "");
}

TEST_P(MidiSystemContract, AnOwnInputIsListedAndReceivesWhatIsSentThere) {
    if (Loop()) {
        GTEST_SKIP() << "the system makes no ports of its own";
    }
    InputOpening input = system_->OpenOwnInput("contract-in");
    ASSERT_TRUE(input) << input.reason();
    std::optional<std::string> listed;
    ASSERT_TRUE(Settle([&] {
        return (listed = Listed(system_->ListPorts().outputs, "contract-in")).has_value();
    }));
    OutputOpening output = system_->OpenOutput(*listed);
    ASSERT_TRUE(output) << output.reason();
    const Bytes message = SysEx(1000, 0x33);
    ASSERT_TRUE((*output)->Send(message));
    EXPECT_EQ(Arrived(**input, message.size()), message);
}

TEST_P(MidiSystemContract, AnOutputWhosePeerVanishedIsBrokenAndSendsNoMore) {
    std::optional<VanishingPeer> peer = Peer(PeerSide::input);
    if (!peer && Loop()) {
        GTEST_SKIP() << "the system makes no ports of its own and no peer was supplied";
    }
    ASSERT_TRUE(peer) << "no port to send to";
    OutputOpening output = system_->OpenOutput(peer->listed);
    ASSERT_TRUE(output) << output.reason();
    ASSERT_TRUE((*output)->Send(Bytes{0x90, 0x40, 0x7F}));
    EXPECT_EQ((*output)->Broken(), "");

    peer->vanish();
    EXPECT_TRUE(Settle([&] { return !(*output)->Broken().empty(); }));
    const Outcome sent = (*output)->Send(Bytes{0x80, 0x40, 0x00});
    EXPECT_FALSE(sent);
    EXPECT_EQ(sent.ok() ? "" : sent.reason(), (*output)->Broken());
}

TEST_P(MidiSystemContract, AnInputWhosePeerVanishedIsBroken) {
    std::optional<VanishingPeer> peer = Peer(PeerSide::output);
    if (!peer && Loop()) {
        GTEST_SKIP() << "the system makes no ports of its own and no peer was supplied";
    }
    ASSERT_TRUE(peer) << "no port to receive from";
    InputOpening input = system_->OpenInput(peer->listed);
    ASSERT_TRUE(input) << input.reason();
    EXPECT_EQ((*input)->Broken(), "");

    peer->vanish();
    EXPECT_TRUE(Settle([&] { return !(*input)->Broken().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Systems, MidiSystemContract, ::testing::ValuesIn(Systems()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace korvel::midi
