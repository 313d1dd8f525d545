// The steps of an atomic replacement that differ from system to system. atomic_file.cpp runs
// them in order; each system's file (replace_steps_posix.cpp, replace_steps_windows.cpp) says
// how.
#pragma once

#include "result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvel::replace {

// Every system call of a replacement that can fail, so that tests can fail each in turn.
enum class Call {
    open,
    chmod,
    write,
    sync,
    close,
    link,
    rename,
    replace,
    move,
    remove,
    syncFolder
};

struct Step {
    Call call;
    std::string_view name;    // the name the call writes, creates, removes or moves to
    std::string_view from;    // the name that moves, for link, rename, replace and move
    std::string_view backup;  // where ReplaceFileW puts the file it replaces
    int descriptor = -1;      // the file being written, where the system numbers its files
};

// Set only by tests. Asked before each call; an answer other than 0 is the error (errno, or a
// Windows error code there) the call then fails with, without being made.
extern int (*faultHook)(const Step& step);

inline int InjectedFault(Call call, std::string_view name, std::string_view from = {},
                         std::string_view backup = {}, int descriptor = -1) {
    return faultHook == nullptr ? 0 : faultHook(Step{call, name, from, backup, descriptor});
}

struct Target {
    bool exists = false;
    unsigned mode = 0666;    // permission bits for the new file, where the system has them
    bool exactMode = false;  // the mode is set as it is, past the umask
};

// The new content on its way. Where the system offers it the file has no name while it is
// written (`unnamed` holds a second descriptor to name it by), so that a save killed half way
// leaves nothing behind; otherwise it has a hidden temporary name.
struct Temporary {
    std::intptr_t file = -1;  // the descriptor, or the Windows handle, while it is open
    std::string path;         // the temporary name, once there is one
    int unnamed = -1;
    int pendingSlot = -1;  // where a signal handler finds the name
    // The file's identity where the system gives one, so that a failed replacement can tell
    // whether the new file took the target's name after all.
    std::uint64_t identity = 0;
};

// Whether the last step may take the place of a file that is there by then.
enum class Placement { replace, neverReplace };

// Refuses a target that is not a regular file or is read-only; learns whether it exists and
// its permissions, or, for a new file, those of `permissionsFrom`.
std::optional<Outcome> CheckTarget(const std::string& path, const std::string& permissionsFrom,
                                   Target& target);

// Creates the temporary in the target's folder. False with the reason when it cannot.
bool OpenTemporary(const std::string& path, const Target& target, Temporary& temporary,
                   std::string& reason);

bool WriteAll(Temporary& temporary, std::span<const std::uint8_t> bytes, std::string& reason);

// Makes the written bytes reach the disk before the new file takes the target's name.
bool SyncFile(Temporary& temporary, std::string& reason);

bool CloseFile(Temporary& temporary, std::string& reason);

struct Placed {
    bool ok = false;
    bool nameTaken = false;  // neverReplace met a file of that name
    std::string reason;
    // Where the replaced file was kept, when asked to keep it; "" when there was none.
    std::string kept;
};

// After the file is closed: puts the temporary in the target's place in one step. With
// `keepReplaced`, the file it replaces stays under a hidden name (Placed::kept) for PutBack.
// Never discards the only copy of the content: when neither file can be put back, the reason
// names where they are.
Placed PutInPlace(Temporary& temporary, const std::string& path, const Target& target,
                  Placement placement, bool keepReplaced);

// Puts a file kept by PutInPlace back in the target's place.
bool PutBack(const std::string& kept, const std::string& path, std::string& reason);

// Removes a name this replacement made (a kept file, or a new file it undoes).
bool RemoveName(const std::string& path, std::string& reason);

// Removes whatever is left of a temporary that did not take the target's place, and forgets it.
void Discard(Temporary& temporary);

// Makes the new name last across a crash, where the system needs that.
void SyncFolder(const std::string& path);

// Holds the folder of `path` for this process alone while a dump and its side file change, so
// that two saves of the same dump (two windows, two korvel-cli runs) cannot leave one's dump
// beside the other's names. Advisory: only Korvel's saves wait for it. -1 where the system
// offers no such lock, which then saves as before.
int LockFolder(const std::string& path);
void UnlockFolder(int lock);

// Words for a system error number.
std::string ReasonOf(int error);

// Remembers a temporary's name where a signal handler can remove it without allocating; the
// slot it took, or -1 when none was free.
int SetPending(const std::string& temporaryPath);
void ClearPending(int slot);

// A fixed-length hidden name beside `path`, so that a target whose name is as long as the file
// system allows can still be saved.
std::string TemporaryName(const std::string& path);

}  // namespace korvel::replace
