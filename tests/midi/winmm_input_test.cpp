// Korvel's WinMM input against a driver that stands in for Windows': buffers queued, filled and
// handed back as WinMM does, and the faults a driver shows.
#include "winmm_input.h"

#include "midi_limits.h"
#include "midi_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace korvel::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The driver of one open device. WinMM's calls are plain functions, so the one in use is global.
struct FakeDriver {
    // Open stores the callback and instance the port passes in, and Call hands both back on every
    // message.
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    std::deque<MIDIHDR*> queue;  // the buffers the driver may fill, in order
    MMRESULT openResult = MMSYSERR_NOERROR;
    MMRESULT requeueResult = MMSYSERR_NOERROR;  // what AddBuffer answers once the port runs
    bool started = false;
    bool closed = false;
    int resets = 0;
    // Each Reset lowers this by one; while it is still positive, that Reset leaves the last queued
    // buffer in place.
    int keepOneAtReset = 0;  // resets that leave a buffer queued, as a late re-queue does
    // Open hands this handle out, and every callback passes it back.
    HMIDIIN handle = reinterpret_cast<HMIDIIN>(0x1234);

    // Calls the port's callback the way WinMM does: the stored instance, one message parameter,
    // and zero for the second.
    void Call(UINT message, DWORD_PTR first) {
        reinterpret_cast<void(CALLBACK*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(callback)(
            handle, message, instance, first, 0);
    }
    void Short(DWORD packed) { Call(MIM_DATA, packed); }
    // Fills buffers from the front of the queue with `bytes`, handing back each one that is full
    // and, when `ends`, the last one too.
    void Long(const Bytes& bytes, bool ends, UINT message = MIM_LONGDATA) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            // ASSERT_FALSE returns from Long, so bytes that find no queued buffer fail the test
            // instead of reading an empty deque.
            ASSERT_FALSE(queue.empty()) << "no buffer queued";
            MIDIHDR* header = queue.front();
            const std::size_t room = header->dwBufferLength - header->dwBytesRecorded;
            const std::size_t count = std::min(room, bytes.size() - at);
            std::copy_n(bytes.begin() + at, count, header->lpData + header->dwBytesRecorded);
            header->dwBytesRecorded += count;
            at += count;
            // Example: 3 buffers' worth plus 100 bytes fills and hands back three buffers; the
            // fourth holds 100 bytes and goes back only when `ends` is set, otherwise it stays
            // queued half filled.
            if (header->dwBytesRecorded == header->dwBufferLength || (ends && at == bytes.size())) {
                HandBack(message);
            }
        }
    }
    // The flags are switched to done before the callback so that the port, inside it, sees a
    // finished buffer it may queue again through AddBuffer.
    void HandBack(UINT message = MIM_LONGDATA) {
        MIDIHDR* header = queue.front();
        queue.pop_front();
        header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        Call(message, reinterpret_cast<DWORD_PTR>(header));
    }
};

// SetUp points this at the fixture's driver, and the free functions below reach the driver only
// through it.
FakeDriver* driver = nullptr;

// A failing open returns before the callback is stored, so the port never gets MIM_OPEN.
MMRESULT WINAPI Open(LPHMIDIIN handle, UINT, DWORD_PTR callback, DWORD_PTR instance, DWORD) {
    if (driver->openResult != MMSYSERR_NOERROR) {
        return driver->openResult;
    }
    *handle = driver->handle;
    driver->callback = callback;
    driver->instance = instance;
    driver->Call(MIM_OPEN, 0);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Prepare(HMIDIIN, LPMIDIHDR header, UINT) {
    header->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
// Checks that each buffer was prepared and is not queued twice; requeueResult applies only after
// Start, so the buffers queued while opening always succeed.
MMRESULT WINAPI AddBuffer(HMIDIIN, LPMIDIHDR header, UINT) {
    EXPECT_TRUE(header->dwFlags & MHDR_PREPARED);
    EXPECT_EQ(std::count(driver->queue.begin(), driver->queue.end(), header), 0);
    if (driver->started && driver->requeueResult != MMSYSERR_NOERROR) {
        return driver->requeueResult;
    }
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    // Clears the count so that Long fills a re-queued buffer from its start.
    header->dwBytesRecorded = 0;
    driver->queue.push_back(header);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Start(HMIDIIN) {
    driver->started = true;
    return MMSYSERR_NOERROR;
}
// Hands back every queued buffer, the one being filled with what it holds.
MMRESULT WINAPI Reset(HMIDIIN) {
    ++driver->resets;
    // With keepOneAtReset at 1, the first Reset hands back every buffer but the last and the
    // second Reset hands back that one.
    const std::size_t keep = driver->keepOneAtReset-- > 0 ? 1 : 0;
    for (std::size_t i = driver->queue.size(); i > keep; --i) {
        driver->HandBack();
    }
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Unprepare(HMIDIIN, LPMIDIHDR header, UINT) {
    // Like WinMM, it refuses to unprepare a buffer the driver still holds.
    if (header->dwFlags & MHDR_INQUEUE) {
        return MIDIERR_STILLPLAYING;
    }
    header->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Close(HMIDIIN) {
    // The port must have had every buffer handed back by Reset before it closes.
    EXPECT_TRUE(driver->queue.empty()) << "closed with buffers queued";
    driver->closed = true;
    driver->Call(MIM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}

// The initializer is positional, so the order has to match the members of WinMMCalls.
constexpr WinMMCalls kFakeCalls{Open, Prepare, AddBuffer, Start, Reset, Unprepare, Close};

Bytes SysEx(std::size_t length, std::uint8_t fill) {
    Bytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

class WinMMInputTest : public ::testing::Test {
  protected:
    void SetUp() override { driver = &fake_; }
    void TearDown() override { driver = nullptr; }
    // Returns null after recording the failure, so a test that cannot open stops at its first use.
    std::unique_ptr<MidiInput> Opened() {
        InputOpening input = OpenWinMMInput(0, kFakeCalls);
        EXPECT_TRUE(input) << input.reason();
        if (!input) {
            return nullptr;
        }
        return *std::move(input);
    }
    static Bytes Taken(MidiInput& input) {
        Bytes got;
        input.TakeBytes(got);
        return got;
    }
    FakeDriver fake_;
};

TEST_F(WinMMInputTest, ShortMessagesKeepTheBytesTheirStatusStandsFor) {
    struct Case {
        DWORD packed;
        Bytes bytes;
    };
    // The low byte of each packed word is the status; a status with one data byte keeps only one,
    // so 0x7F05C5 gives C5 05 and its high byte is dropped.
    const Case cases[] = {
        {0x7F4090, {0x90, 0x40, 0x7F}}, {0x7F05C5, {0xC5, 0x05}}, {0x0010D0, {0xD0, 0x10}},
        {0x2000E0, {0xE0, 0x00, 0x20}}, {0x0003F1, {0xF1, 0x03}}, {0x0201F2, {0xF2, 0x01, 0x02}},
        {0x0004F3, {0xF3, 0x04}},       {0x0000F8, {0xF8}},       {0x0000FE, {0xFE}},
    };
    const auto input = Opened();
    for (const Case& c : cases) {
        fake_.Short(c.packed);
        EXPECT_EQ(Taken(*input), c.bytes) << std::hex << c.packed;
    }
}

TEST_F(WinMMInputTest, ALongMessageArrivesWholeAcrossBuffersThatGoBackToTheDriver) {
    const auto input = Opened();
    const Bytes message = SysEx(3 * kRtMidiInputBufferBytes + 100, 0x11);
    fake_.Long(message, true);
    fake_.Short(0x7F4090);
    Bytes expected = message;
    expected.insert(expected.end(), {0x90, 0x40, 0x7F});
    EXPECT_EQ(Taken(*input), expected);
    // Each buffer handed back was queued again, so the full count is queued once more.
    EXPECT_EQ(fake_.queue.size(), std::size_t{kRtMidiInputBufferCount});
    EXPECT_EQ(input->LostInput(), "");
    EXPECT_EQ(input->Broken(), "");
}

// Cancel, Done or the size limit close the port while the driver holds a buffer half filled:
// the reset hands it back, it is not queued again, and every buffer is unprepared before the
// device closes.
TEST_F(WinMMInputTest, ClosingInTheMiddleOfAMessageUnpreparesEveryBufferAndCloses) {
    auto input = Opened();
    // The first buffer fills and goes back; the second holds 500 bytes the driver keeps until the
    // close resets it.
    fake_.Long(SysEx(kRtMidiInputBufferBytes + 500, 0x22), false);
    input.reset();
    EXPECT_EQ(fake_.resets, 1);
    EXPECT_TRUE(fake_.closed);
}

TEST_F(WinMMInputTest, ABufferQueuedAgainDuringTheCloseIsHandedBackByAnotherReset) {
    auto input = Opened();
    fake_.Long(SysEx(500, 0x33), false);
    // The first Reset during the close leaves one buffer queued, so the port has to reset again
    // before it can unprepare and close.
    fake_.keepOneAtReset = 1;
    input.reset();
    EXPECT_EQ(fake_.resets, 2);
    EXPECT_TRUE(fake_.closed);
}

TEST_F(WinMMInputTest, FaultsTheDriverReportsAreLostInputOrABrokenPort) {
    struct Case {
        const char* what;
        void (*fault)(FakeDriver&);
        bool lost;
        bool broken;
    };
    const Case cases[] = {
        {"a message cut off", [](FakeDriver& d) { d.Long(SysEx(40, 1), true, MIM_LONGERROR); },
         true, false},
        {"a broken short message", [](FakeDriver& d) { d.Call(MIM_ERROR, 0x90); }, true, false},
        {"no buffer left to queue",
         [](FakeDriver& d) {
             d.requeueResult = MMSYSERR_NOMEM;
             // Exactly enough bytes to fill every buffer queued at open, so Long never runs out,
             // while each re-queue fails.
             d.Long(SysEx(kRtMidiInputBufferCount * kRtMidiInputBufferBytes, 1), true);
         },
         true, false},
        {"the device unplugged", [](FakeDriver& d) { d.Call(MIM_CLOSE, 0); }, false, true},
        {"the driver gone",
         [](FakeDriver& d) {
             d.requeueResult = MMSYSERR_NODRIVER;
             d.Long(SysEx(40, 1), true);
         },
         false, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh driver, so no fault carries over; input is declared after it and
        // is destroyed first.
        FakeDriver fake;
        driver = &fake;
        const auto input = Opened();
        fake.Short(0x7F4090);
        c.fault(fake);
        EXPECT_EQ(!input->LostInput().empty(), c.lost) << c.what;
        EXPECT_EQ(!input->Broken().empty(), c.broken) << c.what;
        const Bytes taken = Taken(*input);
        // Compares at most three leading bytes: the short message sent before the fault must still
        // come through.
        EXPECT_EQ(Bytes(taken.begin(), taken.begin() + std::min<std::size_t>(3, taken.size())),
                  (Bytes{0x90, 0x40, 0x7F}))
            << c.what << ": what came is still delivered";
        // Lets AddBuffer succeed again before the input closes at the end of the iteration.
        fake.requeueResult = MMSYSERR_NOERROR;
    }
}

TEST_F(WinMMInputTest, APortAnotherProgramHoldsSaysSo) {
    // A device another program holds answers MMSYSERR_ALLOCATED, which the opening reports as
    // kPortInUseReason.
    fake_.openResult = MMSYSERR_ALLOCATED;
    const InputOpening input = OpenWinMMInput(0, kFakeCalls);
    ASSERT_FALSE(input);
    EXPECT_EQ(input.reason(), kPortInUseReason);
}

}  // namespace
}  // namespace korvel::midi
