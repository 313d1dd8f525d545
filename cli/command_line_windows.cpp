#include "command_line.h"

#include "ending_signals.h"
#include "paths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <windows.h>
#include <shellapi.h>

namespace korvel::cli {

namespace {

// Called on a thread of its own for each of the console's requests, before the C runtime's
// handler, which it keeps from seeing them. The handler of SIGINT is read by setting it, which
// is the only way the runtime offers, and put back at once.
BOOL WINAPI OnConsoleRequest(DWORD request) {
    void (*const handler)(int) = std::signal(SIGINT, SIG_IGN);
    std::signal(SIGINT, handler);
    if (handler == SIG_DFL || handler == SIG_ERR) {
        return FALSE;  // the system's own way: the program ends
    }
    if (handler != SIG_IGN) {
        handler(SIGINT);
    }
    if (request == CTRL_CLOSE_EVENT || request == CTRL_LOGOFF_EVENT ||
        request == CTRL_SHUTDOWN_EVENT) {
        // The system ends the program as soon as this returns: it waits here while the command
        // stops and keeps what came, until EndWith ends the process or Windows' time is up.
        ::Sleep(INFINITE);
    }
    return TRUE;
}

}  // namespace

void ForwardConsoleRequests() {
    // The runtime installs its own handler when SIGINT is first set; the last one installed is
    // asked first.
    std::signal(SIGINT, std::signal(SIGINT, SIG_IGN));
    ::SetConsoleCtrlHandler(OnConsoleRequest, TRUE);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> words;
    for (int i = 1; i < count; ++i) {
        words.push_back(Utf8Of(std::filesystem::path(wide[i])));
    }
    ::LocalFree(wide);
    return words;
}

void PrintInUtf8() {
    ::SetConsoleOutputCP(CP_UTF8);
}

// The console redraws no line in place that the programs' progress would need.
bool ErrorStreamIsTerminal() {
    return false;
}

void EndWith(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
    std::exit(code);  // not reached
}

}  // namespace korvel::cli
