// The signals that end korvel-cli: a save cleans up before the program ends, a MIDI command
// stops at its next safe point.
#pragma once

#include <array>
#include <csignal>

namespace korvel::cli {

#if defined(SIGHUP)
inline constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
#else
inline constexpr std::array<int, 2> kEndingSignals = {SIGINT, SIGTERM};
#endif

// Makes every request the console makes to end the program call the handler of SIGINT that is
// set at that moment, each time it comes. On Windows those are Ctrl-C, Ctrl-Break and closing
// the console: its C runtime sets the handler back to the default before calling it (so a second
// Ctrl-C would end the program in the middle of a message or a save) and turns neither of the
// others into a signal. For closing the console, the program is given the seconds Windows
// allows to stop as the handler asks. Elsewhere the console's requests are signals already.
#if defined(_WIN32)
void ForwardConsoleRequests();
#else
inline void ForwardConsoleRequests() {}
#endif

}  // namespace korvel::cli
