// An input port on the Windows Multimedia API, read by Korvel below RtMidi. RtMidi's close of a
// port in the middle of a SysEx message fails: the reset hands back the buffer being filled,
// RtMidi queues it again, the header cannot be unprepared, and the buffers the driver still
// holds are freed while the port stays open. It also never says that input was lost or that the
// port went away, which a musician's backup depends on.
#pragma once

#include "midi_port.h"

#include <windows.h>
#include <mmsystem.h>

namespace korvel::midi {

// The WinMM functions the input calls, so that a test can stand in for the driver.
struct WinMMCalls {
    decltype(&::midiInOpen) open = ::midiInOpen;
    decltype(&::midiInPrepareHeader) prepare = ::midiInPrepareHeader;
    decltype(&::midiInAddBuffer) addBuffer = ::midiInAddBuffer;
    decltype(&::midiInStart) start = ::midiInStart;
    decltype(&::midiInReset) reset = ::midiInReset;
    decltype(&::midiInUnprepareHeader) unprepare = ::midiInUnprepareHeader;
    decltype(&::midiInClose) close = ::midiInClose;
};

// Opens the WinMM input device numbered `device` (its place in midiInGetNumDevs' count), or
// says why it would not open: another program holding it gives kPortInUseReason.
InputOpening OpenWinMMInput(unsigned device, const WinMMCalls& calls = {});

}  // namespace korvel::midi
