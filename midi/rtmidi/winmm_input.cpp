#include "winmm_input.h"

#include "midi_limits.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korvel::midi {

namespace {

// Why the port stopped when WinMM closed it or refused its buffers: the device was unplugged, or
// its driver went away.
constexpr const char* kDeviceGoneText = "the MIDI device went away";

// Why input was lost when the driver reported a message it dropped or a SysEx message it cut
// off.
constexpr const char* kDroppedMessageText =
    "some of what came was lost: the system dropped a message it found broken";

// How many bytes a short message's status byte stands for, itself included.
std::size_t ShortMessageLength(std::uint8_t status) {
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2) {
        return 3;
    }
    if (status < 0xE0 || status == 0xF1 || status == 0xF3) {
        return 2;
    }
    return 1;
}

bool MeansDeviceGone(MMRESULT result) {
    return result == MMSYSERR_INVALHANDLE || result == MMSYSERR_NODRIVER ||
           result == MMSYSERR_BADDEVICEID;
}

class WinMMInput : public MidiInput {
  public:
    explicit WinMMInput(const WinMMCalls& calls) : calls_(calls) {}
    WinMMInput(const WinMMInput&) = delete;
    WinMMInput& operator=(const WinMMInput&) = delete;

    Outcome Open(unsigned device) {
        const MMRESULT opened =
            calls_.open(&handle_, device, reinterpret_cast<DWORD_PTR>(&WinMMInput::OnInput),
                        reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
        if (opened != MMSYSERR_NOERROR) {
            handle_ = nullptr;
            return Outcome::Failure(opened == MMSYSERR_ALLOCATED ? kPortInUseReason
                                                                 : "the port would not open");
        }
        buffers_->headers.resize(kRtMidiInputBufferCount);
        buffers_->bytes.resize(std::size_t{kRtMidiInputBufferCount} * kRtMidiInputBufferBytes);
        for (std::size_t i = 0; i < buffers_->headers.size(); ++i) {
            MIDIHDR& header = buffers_->headers[i];
            header.lpData = buffers_->bytes.data() + i * kRtMidiInputBufferBytes;
            header.dwBufferLength = kRtMidiInputBufferBytes;
            header.dwUser = i;
            if (calls_.prepare(handle_, &header, sizeof header) != MMSYSERR_NOERROR) {
                return Outcome::Failure("the port would not take its buffers");
            }
            if (calls_.addBuffer(handle_, &header, sizeof header) != MMSYSERR_NOERROR) {
                return Outcome::Failure("the port would not take its buffers");
            }
            ++queued_;
        }
        if (calls_.start(handle_) != MMSYSERR_NOERROR) {
            return Outcome::Failure("the port would not start");
        }
        return Outcome::Success();
    }

    ~WinMMInput() override {
        if (handle_ == nullptr) {
            return;
        }
        closing_ = true;
        calls_.reset(handle_);
        // A callback that looked before `closing_` was set may have queued its buffer again after
        // the reset: the next reset hands it back.
        bool allUnprepared = false;
        for (int attempt = 0; attempt < 3 && !allUnprepared; ++attempt) {
            allUnprepared = true;
            for (MIDIHDR& header : buffers_->headers) {
                const MMRESULT result = calls_.unprepare(handle_, &header, sizeof header);
                if (result == MIDIERR_STILLPLAYING) {
                    allUnprepared = false;
                }
            }
            if (!allUnprepared) {
                calls_.reset(handle_);
            }
        }
        calls_.close(handle_);
        while (inCallback_.load() > 0) {
            std::this_thread::yield();
        }
        if (!allUnprepared) {
            // The driver still has buffers it may write to: they are left to it rather than
            // freed under it.
            static_cast<void>(buffers_.release());
        }
    }

    void TakeBytes(std::vector<std::uint8_t>& into) override {
        const std::lock_guard lock(mutex_);
        into.insert(into.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }

    std::string LostInput() const override {
        const std::lock_guard lock(mutex_);
        return lost_;
    }

    std::string Broken() const override {
        const std::lock_guard lock(mutex_);
        return broken_;
    }

  private:
    // WinMM calls this on a thread of its own, one message at a time.
    static void CALLBACK OnInput(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR first,
                                 DWORD_PTR) {
        auto* self = reinterpret_cast<WinMMInput*>(instance);
        ++self->inCallback_;
        self->Arrived(message, first);
        --self->inCallback_;
    }

    void Arrived(UINT message, DWORD_PTR first) {
        switch (message) {
            case MIM_DATA:
            case MIM_MOREDATA: {
                std::uint8_t bytes[4];
                for (std::size_t i = 0; i < sizeof bytes; ++i) {
                    bytes[i] = static_cast<std::uint8_t>(first >> (8 * i));
                }
                if ((bytes[0] & 0x80) != 0) {
                    const std::lock_guard lock(mutex_);
                    pending_.insert(pending_.end(), bytes, bytes + ShortMessageLength(bytes[0]));
                }
                break;
            }
            case MIM_LONGDATA:
            case MIM_LONGERROR:
                Filled(*reinterpret_cast<MIDIHDR*>(first), message == MIM_LONGERROR);
                break;
            case MIM_ERROR:
                Lose(kDroppedMessageText);
                break;
            case MIM_CLOSE:
                if (!closing_) {
                    const std::lock_guard lock(mutex_);
                    broken_ = kDeviceGoneText;
                }
                break;
            default:
                break;
        }
    }

    // A buffer came back: its bytes are kept and it goes back to the driver, unless the port is
    // closing. With no buffer queued, the driver drops whatever SysEx comes.
    void Filled(MIDIHDR& header, bool cutOff) {
        {
            const std::lock_guard lock(mutex_);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(header.lpData);
            pending_.insert(pending_.end(), bytes, bytes + header.dwBytesRecorded);
        }
        --queued_;
        if (cutOff) {
            Lose(kDroppedMessageText);
        }
        if (closing_) {
            return;
        }
        header.dwBytesRecorded = 0;
        const MMRESULT result = calls_.addBuffer(handle_, &header, sizeof header);
        if (result == MMSYSERR_NOERROR) {
            ++queued_;
        } else if (MeansDeviceGone(result)) {
            const std::lock_guard lock(mutex_);
            broken_ = kDeviceGoneText;
        }
        if (queued_.load() == 0) {
            Lose(kLostInputText);
        }
    }

    // The first reason stays: it is where the loss began.
    void Lose(const char* why) {
        const std::lock_guard lock(mutex_);
        if (lost_.empty()) {
            lost_ = why;
        }
    }

    // The headers and their bytes never move once the driver has them.
    struct Buffers {
        std::vector<MIDIHDR> headers;
        std::vector<char> bytes;
    };

    const WinMMCalls calls_;
    HMIDIIN handle_ = nullptr;
    std::unique_ptr<Buffers> buffers_ = std::make_unique<Buffers>();
    std::atomic<bool> closing_ = false;
    std::atomic<int> queued_ = 0;
    std::atomic<int> inCallback_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> pending_;
    std::string lost_;
    std::string broken_;
};

}  // namespace

InputOpening OpenWinMMInput(unsigned device, const WinMMCalls& calls) {
    auto input = std::make_unique<WinMMInput>(calls);
    if (Outcome opened = input->Open(device); !opened) {
        return InputOpening::Failure(opened.reason());
    }
    return std::unique_ptr<MidiInput>(std::move(input));
}

}  // namespace korvel::midi
