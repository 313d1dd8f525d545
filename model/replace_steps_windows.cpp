// The replacement's steps on Windows: every name goes to the wide file functions, and an
// existing target is replaced with ReplaceFileW, which keeps its attributes and security.
#include "paths.h"
#include "error_text.h"
#include "replace_steps.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <windows.h>

namespace korvel::replace {

int (*faultHook)(const Step& step) = nullptr;

namespace {

std::string ReasonOfCode(DWORD error) {
    return ErrorText(std::error_code(static_cast<int>(error), std::system_category()));
}

// CheckTarget has refused a name without a wide form, so the later steps always have one; an
// empty name would only fail to open.
std::wstring Wide(const std::string& path) {
    const auto native = NativePathOf(path);
    return native ? native->native() : std::wstring();
}

// Whether a test failed the call; its code is then the last error.
bool Faulted(Call call, std::string_view name, std::string_view from = {},
             std::string_view backup = {}) {
    const int fault = InjectedFault(call, name, from, backup);
    if (fault != 0) {
        ::SetLastError(static_cast<DWORD>(fault));
    }
    return fault != 0;
}

HANDLE HandleOf(const Temporary& temporary) {
    return reinterpret_cast<HANDLE>(temporary.file);
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The volume and file number of an open file; 0 when the system cannot say.
std::uint64_t IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0) {
        return 0;
    }
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow) ^
           (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 48);
}

// Whether the file at `path` is the temporary that was written.
bool IsTheTemporary(const std::string& path, const Temporary& temporary) {
    const HANDLE handle =
        ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::uint64_t identity = IdentityOf(handle);
    ::CloseHandle(handle);
    return identity != 0 && identity == temporary.identity;
}

// Moves `from` to the free name `to`; the error code, 0 when it moved.
DWORD Move(const std::string& from, const std::string& to) {
    if (Faulted(Call::move, to, from) ||
        ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
        return ::GetLastError();
    }
    return 0;
}

// The new file is in its place: nothing of the temporary is left to remove.
void Settled(Temporary& temporary) {
    ClearPending(temporary.pendingSlot);
    temporary.pendingSlot = -1;
    temporary.path.clear();
}

// After ReplaceFileW failed: by its documented codes the replaced file may have gone to the
// backup name (1177) or, on some systems, be gone while the replacement keeps its temporary
// name (1176). Whatever the code, the files are looked at: the new content is moved in where
// the target has no file, the old one is put back where that fails, and neither is discarded
// while it is the only copy.
Placed Recover(Temporary& temporary, const std::string& path, const std::string& backup,
               bool keepReplaced, DWORD error) {
    Placed placed;
    placed.reason = ReasonOfCode(error);
    std::string unused;
    if (Exists(path)) {
        const bool tookName = IsTheTemporary(path, temporary);
        if (tookName) {
            Settled(temporary);
            placed.ok = true;
        }
        if (Exists(backup)) {
            if (!tookName) {
                // Which of the two is the old file cannot be told for sure: neither goes.
                placed.reason += "; the file it was to replace may also be kept as " + backup;
            } else if (keepReplaced) {
                placed.kept = backup;
            } else {
                (void)RemoveName(backup, unused);
            }
        }
        return placed;
    }
    if (Exists(temporary.path) && Move(temporary.path, path) == 0) {
        Settled(temporary);
        placed.ok = true;
        if (Exists(backup)) {
            if (keepReplaced) {
                placed.kept = backup;
            } else {
                (void)RemoveName(backup, unused);
            }
        }
        return placed;
    }
    if (Exists(backup) && PutBack(backup, path, unused)) {
        return placed;  // as it was; the temporary is discarded
    }
    // Neither could take the name: both stay, and the reason says where.
    const bool newKept = Exists(temporary.path);
    if (newKept) {
        placed.reason += "; the new content is kept as " + temporary.path;
        Settled(temporary);
    }
    if (Exists(backup)) {
        placed.reason += "; the file it was to replace is kept as " + backup;
    }
    return placed;
}

}  // namespace

// Windows files carry no permission bits to take over.
std::optional<Outcome> CheckTarget(const std::string& path, const std::string&, Target& target) {
    if (EndsInSeparator(path)) {
        return Outcome::Failure(path + " names a folder; give the name of a file");
    }
    const auto native = NativePathOf(path);
    if (!native) {
        return Outcome::Failure(path + " cannot be written: " + native.reason());
    }
    std::error_code error;
    const auto status = std::filesystem::status(*native, error);
    target.exists = !error && std::filesystem::exists(status);
    if (target.exists && std::filesystem::is_directory(status)) {
        return Outcome::Failure(path + " is a folder, not a file");
    }
    if (target.exists && !std::filesystem::is_regular_file(status)) {
        return Outcome::Failure(path + " is not a regular file; it was not replaced");
    }
    const DWORD attributes = ::GetFileAttributesW(native->c_str());
    if (target.exists && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return Outcome::Failure(path + " is read-only; it was not replaced");
    }
    return std::nullopt;
}

// Opened sharing delete, so that a console handler can remove the temporary while it is still
// open (it goes when the process ends) and an interrupted save leaves nothing behind.
bool OpenTemporary(const std::string& path, const Target&, Temporary& temporary,
                   std::string& reason) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary.path = TemporaryName(path);
        const HANDLE handle = Faulted(Call::open, temporary.path)
                                  ? INVALID_HANDLE_VALUE
                                  : ::CreateFileW(Wide(temporary.path).c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            reason = ReasonOfCode(error);
            if (error == ERROR_FILE_EXISTS) {
                continue;
            }
            break;
        }
        temporary.pendingSlot = SetPending(temporary.path);
        temporary.file = reinterpret_cast<std::intptr_t>(handle);
        return true;
    }
    temporary.path.clear();
    return false;
}

bool WriteAll(Temporary& temporary, std::span<const std::uint8_t> bytes, std::string& reason) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (Faulted(Call::write, temporary.path) ||
            ::WriteFile(HandleOf(temporary), bytes.data(), chunk, &written, nullptr) == 0 ||
            written == 0) {
            reason = ReasonOfCode(written == 0 && ::GetLastError() == 0 ? ERROR_WRITE_FAULT
                                                                        : ::GetLastError());
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

bool SyncFile(Temporary& temporary, std::string& reason) {
    if (Faulted(Call::sync, temporary.path) || ::FlushFileBuffers(HandleOf(temporary)) == 0) {
        reason = ReasonOfCode(::GetLastError());
        return false;
    }
    return true;
}

bool CloseFile(Temporary& temporary, std::string& reason) {
    const HANDLE handle = HandleOf(temporary);
    temporary.file = -1;
    temporary.identity = IdentityOf(handle);
    const bool faulted = Faulted(Call::close, temporary.path);
    const DWORD error = ::GetLastError();
    if (::CloseHandle(handle) == 0 || faulted) {
        reason = ReasonOfCode(faulted ? error : ::GetLastError());
        return false;
    }
    return true;
}

Placed PutInPlace(Temporary& temporary, const std::string& path, const Target& target,
                  Placement placement, bool keepReplaced) {
    Placed placed;
    if (placement == Placement::neverReplace || !target.exists) {
        // A file that took the name since the check is never replaced.
        const DWORD error = Move(temporary.path, path);
        placed.ok = error == 0;
        placed.nameTaken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        placed.reason = ReasonOfCode(error);
        if (placed.ok) {
            Settled(temporary);
        }
        return placed;
    }
    // With a backup name the replaced file is never lost: it is where the system says.
    const std::string backup = TemporaryName(path);
    if (Faulted(Call::replace, path, temporary.path, backup) ||
        ::ReplaceFileW(Wide(path).c_str(), Wide(temporary.path).c_str(), Wide(backup).c_str(),
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) == 0) {
        return Recover(temporary, path, backup, keepReplaced, ::GetLastError());
    }
    Settled(temporary);
    placed.ok = true;
    std::string unused;
    if (keepReplaced) {
        placed.kept = backup;
    } else if (Exists(backup)) {
        (void)RemoveName(backup, unused);
    }
    return placed;
}

bool PutBack(const std::string& kept, const std::string& path, std::string& reason) {
    if (Faulted(Call::move, path, kept) ||
        ::MoveFileExW(Wide(kept).c_str(), Wide(path).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        reason = ReasonOfCode(::GetLastError());
        return false;
    }
    return true;
}

bool RemoveName(const std::string& path, std::string& reason) {
    if (Faulted(Call::remove, path) || ::DeleteFileW(Wide(path).c_str()) == 0) {
        reason = ReasonOfCode(::GetLastError());
        return false;
    }
    return true;
}

void Discard(Temporary& temporary) {
    if (temporary.file != -1) {
        ::CloseHandle(HandleOf(temporary));
        temporary.file = -1;
    }
    if (!temporary.path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(Wide(temporary.path), ignored);
        temporary.path.clear();
    }
    ClearPending(temporary.pendingSlot);
    temporary.pendingSlot = -1;
}

// MOVEFILE_WRITE_THROUGH and ReplaceFileW make the new name last on their own.
void SyncFolder(const std::string&) {}

// Windows has no lock on a folder that every save could take.
int LockFolder(const std::string&) {
    return -1;
}
void UnlockFolder(int) {}

}  // namespace korvel::replace
