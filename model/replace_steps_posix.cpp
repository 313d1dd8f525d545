// The replacement's steps on POSIX systems: the temporary is created with the target's
// permissions, unnamed where Linux offers O_TMPFILE, and renamed over the target.
#include "paths.h"
#include "replace_steps.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::replace {

int (*faultHook)(const Step& step) = nullptr;

namespace {

// Asked once for each call, so that a test counts each step once.
int Checked(Call call, std::string_view name, std::string_view from, int descriptor) {
    const int fault = InjectedFault(call, name, from, {}, descriptor);
    if (fault != 0) {
        errno = fault;
    }
    return fault;
}

// Linux names an unnamed file through its descriptor's entry under /proc.
std::string ProcPathOf(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

std::string FolderOrHere(const std::string& path) {
    const std::string folder = FolderPrefixOf(path);
    return folder.empty() ? "." : folder;
}

// The descriptor opened for writing, or -1 with `error` set.
int OpenNamed(const std::string& path, const Target& target, Temporary& temporary, int& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary.path = TemporaryName(path);
        const int descriptor = Checked(Call::open, temporary.path, {}, -1) != 0
                                   ? -1
                                   : ::open(temporary.path.c_str(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, target.mode);
        if (descriptor >= 0) {
            temporary.pendingSlot = SetPending(temporary.path);
            return descriptor;
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    temporary.path.clear();
    return -1;
}

#if defined(O_TMPFILE)
// An unnamed file in the target's folder, or -1 where the system or the file system does not
// offer one (then a named temporary is used).
int OpenUnnamed(const std::string& path, const Target& target, Temporary& temporary) {
    if (::access("/proc/self/fd", X_OK) != 0) {
        return -1;
    }
    const std::string folder = FolderOrHere(path);
    const int descriptor =
        Checked(Call::open, folder, {}, -1) != 0
            ? -1
            : ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, target.mode);
    if (descriptor < 0) {
        return -1;
    }
    temporary.unnamed = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (temporary.unnamed < 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Gives the complete unnamed file `name`; the errno when it cannot (EEXIST when it is taken).
int LinkUnnamed(Temporary& temporary, const std::string& name) {
    if (Checked(Call::link, name, {}, temporary.unnamed) == 0 &&
        ::linkat(AT_FDCWD, ProcPathOf(temporary.unnamed).c_str(), AT_FDCWD, name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    return errno;
}

// Gives the complete unnamed file a temporary name, from which it is renamed over the target.
bool NameUnnamed(Temporary& temporary, const std::string& path, std::string& reason) {
    int error = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = TemporaryName(path);
        error = LinkUnnamed(temporary, name);
        if (error == 0) {
            temporary.path = name;
            temporary.pendingSlot = SetPending(name);
            return true;
        }
        if (error != EEXIST) {
            break;
        }
    }
    reason = ReasonOf(error);
    return false;
}
#endif

void CloseUnnamed(Temporary& temporary) {
    if (temporary.unnamed >= 0) {
        ::close(temporary.unnamed);
        temporary.unnamed = -1;
    }
}

// The temporary is in its place: nothing of it is left to remove.
void Settled(Temporary& temporary) {
    CloseUnnamed(temporary);
    ClearPending(temporary.pendingSlot);
    temporary.pendingSlot = -1;
    temporary.path.clear();
}

// Moves `from` to `to` unless `to` is taken: the errno, EEXIST when it is.
int MoveToFreeName(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (Checked(Call::rename, to, from, -1) != 0) {
        return errno;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return errno;
    }
#endif
    // A second name never replaces one; the first then goes.
    if (Checked(Call::link, to, from, -1) == 0 && ::link(from.c_str(), to.c_str()) == 0) {
        std::string ignored;
        (void)RemoveName(from, ignored);
        return 0;
    }
    if (errno != EPERM && errno != EMLINK && errno != ENOTSUP && errno != ENOSYS) {
        return errno;
    }
    // A file system without second names (FAT, the browser's): the name is looked at just
    // before the rename, which is as near as it lets one come.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    if (Checked(Call::rename, to, from, -1) != 0 || ::rename(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    return 0;
}

// Whether a file of the caller may not write: the write bit of the caller's class is off. The
// system lets its administrator write any file, so for it a file is read-only only when no
// one may write it.
bool IsReadOnly(const struct stat& info) {
    const uid_t user = ::geteuid();
    if (user == 0) {
        return (info.st_mode & 0222) == 0;
    }
    if (info.st_uid == user) {
        return (info.st_mode & S_IWUSR) == 0;
    }
    bool inGroup = info.st_gid == ::getegid();
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; !inGroup && i < count; ++i) {
        inGroup = groups[i] == info.st_gid;
    }
    return (info.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) == 0;
}

}  // namespace

std::optional<Outcome> CheckTarget(const std::string& path, const std::string& permissionsFrom,
                                   Target& target) {
    if (EndsInSeparator(path)) {
        return Outcome::Failure(path + " names a folder; give the name of a file");
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A new file; the folder is checked by creating the temporary.
        if (!permissionsFrom.empty() && ::stat(permissionsFrom.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            target.mode = info.st_mode & 0777;
            target.exactMode = true;
        }
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        return Outcome::Failure(path + " is a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        return Outcome::Failure(path + " is not a regular file; it was not replaced");
    }
    // A rename needs only the folder's permission; the owner's word on the file comes first.
    if (IsReadOnly(info)) {
        return Outcome::Failure(path + " is read-only; it was not replaced");
    }
    target.exists = true;
    target.mode = info.st_mode & 07777;
    target.exactMode = true;
    return std::nullopt;
}

bool OpenTemporary(const std::string& path, const Target& target, Temporary& temporary,
                   std::string& reason) {
    int descriptor = -1;
#if defined(O_TMPFILE)
    descriptor = OpenUnnamed(path, target, temporary);
#endif
    int error = 0;
    if (descriptor < 0) {
        descriptor = OpenNamed(path, target, temporary, error);
    }
    if (descriptor < 0) {
        reason = ReasonOf(error);
        return false;
    }
    // Created with the target's permissions, so its content is never readable by more people
    // than the target's; the umask may have narrowed them, and the replacement keeps exactly
    // the target's.
    if (target.exactMode && (Checked(Call::chmod, path, {}, descriptor) != 0 ||
                             ::fchmod(descriptor, target.mode) != 0)) {
        reason = ReasonOf(errno);
        ::close(descriptor);
        Discard(temporary);
        return false;
    }
    temporary.file = descriptor;
    return true;
}

bool WriteAll(Temporary& temporary, std::span<const std::uint8_t> bytes, std::string& reason) {
    const int descriptor = static_cast<int>(temporary.file);
    while (!bytes.empty()) {
        const ssize_t written = Checked(Call::write, temporary.path, {}, descriptor) != 0
                                    ? -1
                                    : ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            reason = ReasonOf(written == 0 ? EIO : errno);
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename that reaches the disk before the data would leave an empty file after a crash.
bool SyncFile(Temporary& temporary, std::string& reason) {
    const int descriptor = static_cast<int>(temporary.file);
    if (Checked(Call::sync, temporary.path, {}, descriptor) != 0 || ::fsync(descriptor) != 0) {
        reason = ReasonOf(errno);
        return false;
    }
    return true;
}

bool CloseFile(Temporary& temporary, std::string& reason) {
    const int descriptor = static_cast<int>(temporary.file);
    temporary.file = -1;
    const bool faulted = Checked(Call::close, temporary.path, {}, descriptor) != 0;
    const int error = errno;
    if (::close(descriptor) != 0 || faulted) {
        reason = ReasonOf(faulted ? error : errno);
        return false;
    }
    return true;
}

namespace {

// The end of a placement that may not replace: in place, or the name was taken, or why not.
Placed PlacedWithoutReplacing(int error, Temporary& temporary) {
    Placed placed;
    placed.ok = error == 0;
    placed.nameTaken = error == EEXIST;
    placed.reason = ReasonOf(error);
    if (placed.ok) {
        Settled(temporary);
    }
    return placed;
}

}  // namespace

Placed PutInPlace(Temporary& temporary, const std::string& path, const Target& target,
                  Placement placement, bool keepReplaced) {
    Placed placed;
#if defined(O_TMPFILE)
    // An unnamed file is named straight with the target's name when that is free.
    if (temporary.unnamed >= 0 && placement == Placement::neverReplace) {
        const int error = LinkUnnamed(temporary, path);
        if (error == 0 || error == EEXIST) {
            return PlacedWithoutReplacing(error, temporary);
        }
    }
    if (temporary.unnamed >= 0) {
        const bool named = NameUnnamed(temporary, path, placed.reason);
        CloseUnnamed(temporary);
        if (!named) {
            return placed;
        }
    }
#endif
    if (placement == Placement::neverReplace) {
        return PlacedWithoutReplacing(MoveToFreeName(temporary.path, path), temporary);
    }
    // The replaced file keeps a second, hidden name until the caller lets it go; where the
    // file system has no second names it is moved aside and moved back on a failure.
    std::string kept;
    bool movedAside = false;
    if (keepReplaced && target.exists) {
        kept = TemporaryName(path);
        if (Checked(Call::link, kept, path, -1) != 0 || ::link(path.c_str(), kept.c_str()) != 0) {
            if (Checked(Call::rename, kept, path, -1) != 0 ||
                ::rename(path.c_str(), kept.c_str()) != 0) {
                placed.reason = ReasonOf(errno);
                return placed;
            }
            movedAside = true;
        }
    }
    if (Checked(Call::rename, path, temporary.path, -1) != 0 ||
        ::rename(temporary.path.c_str(), path.c_str()) != 0) {
        placed.reason = ReasonOf(errno);
        std::string unused;
        if (movedAside && !PutBack(kept, path, unused)) {
            placed.reason += "; the file it was to replace is kept as " + kept;
        } else if (!kept.empty() && !movedAside) {
            (void)RemoveName(kept, unused);
        }
        return placed;
    }
    Settled(temporary);
    placed.ok = true;
    placed.kept = kept;
    return placed;
}

bool PutBack(const std::string& kept, const std::string& path, std::string& reason) {
    if (Checked(Call::rename, path, kept, -1) != 0 || ::rename(kept.c_str(), path.c_str()) != 0) {
        reason = ReasonOf(errno);
        return false;
    }
    return true;
}

bool RemoveName(const std::string& path, std::string& reason) {
    if (Checked(Call::remove, path, {}, -1) != 0 || ::unlink(path.c_str()) != 0) {
        reason = ReasonOf(errno);
        return false;
    }
    return true;
}

void Discard(Temporary& temporary) {
    if (temporary.file >= 0) {
        ::close(static_cast<int>(temporary.file));
        temporary.file = -1;
    }
    CloseUnnamed(temporary);
    if (!temporary.path.empty()) {
        ::unlink(temporary.path.c_str());
        temporary.path.clear();
    }
    ClearPending(temporary.pendingSlot);
    temporary.pendingSlot = -1;
}

// The rename itself lives in the folder; syncing it makes the new name last.
void SyncFolder(const std::string& path) {
    const std::string folder = FolderOrHere(path);
    if (Checked(Call::syncFolder, folder, {}, -1) != 0) {
        return;
    }
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)::fsync(descriptor);
        ::close(descriptor);
    }
}

int LockFolder(const std::string& path) {
    const std::string folder = FolderPrefixOf(path);
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    while (::flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(descriptor);
            return -1;
        }
    }
    return descriptor;
}

void UnlockFolder(int lock) {
    if (lock >= 0) {
        ::close(lock);  // closing the descriptor lets the lock go
    }
}

}  // namespace korvel::replace
