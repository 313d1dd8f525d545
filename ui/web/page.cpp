/*
 * Implements the page bridge with Emscripten's EM_JS and EM_ASYNC_JS, which call methods on
 * Module.page. Text answers come back as UTF-8 copies allocated on the module's heap, and Taken
 * copies each into a std::string and frees it. The ask call awaits the page's promise, so the C++
 * caller suspends until it settles. MIDI bytes move through HEAPU8 at the pointer the caller
 * gives.
 */
#include "page.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// The page object is handed to the module when it is made: createKorvel({page}).
// clang-format off
EM_JS(char*, korvel_page_tell, (const char* request), {
    const answer = Module.page.tell(JSON.parse(UTF8ToString(request)));
    return allocateUTF8(answer === undefined || answer === null ? "" : String(answer));
});

// Awaiting here needs Asyncify; the answer is allocated just as tell's is, so Ask frees it through
// Taken too.
EM_ASYNC_JS(char*, korvel_page_ask, (const char* request), {
    const answer = await Module.page.ask(JSON.parse(UTF8ToString(request)));
    return allocateUTF8(answer === undefined || answer === null ? "" : String(answer));
});

EM_JS(int, korvel_midi_pending, (int input), {
    return Module.page.midi.pending(input);
});

// The page's take must return no more than count bytes, since HEAPU8.set writes everything it gets
// starting at into.
EM_JS(void, korvel_midi_take, (int input, std::uint8_t* into, int count), {
    HEAPU8.set(Module.page.midi.take(input, count), into);
});

EM_JS(char*, korvel_midi_send, (int output, const std::uint8_t* bytes, int count, double delayMs), {
    const problem = Module.page.midi.send(output, HEAPU8.slice(bytes, bytes + count), delayMs);
    return allocateUTF8(problem || "");
});
// clang-format on

namespace korvel::web {

namespace {

// A null pointer gives an empty string; otherwise the text is copied before the unique_ptr frees
// it with std::free.
std::string Taken(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned ? std::string(owned.get()) : std::string();
}

}  // namespace

std::string Tell(const std::string& request) {
    return Taken(korvel_page_tell(request.c_str()));
}

std::string Ask(const std::string& request) {
    return Taken(korvel_page_ask(request.c_str()));
}

// A zero or negative count from the page is read as nothing pending.
std::size_t MidiPending(int input) {
    const int pending = korvel_midi_pending(input);
    return pending > 0 ? static_cast<std::size_t>(pending) : 0;
}

void MidiTake(int input, std::uint8_t* into, std::size_t count) {
    korvel_midi_take(input, into, static_cast<int>(count));
}

std::string MidiSend(int output, const std::uint8_t* bytes, std::size_t count, double delayMs) {
    return Taken(korvel_midi_send(output, bytes, static_cast<int>(count), delayMs));
}

}  // namespace korvel::web
