// Replacing a file so that a failure at any point leaves the old file whole.
#pragma once

#include "result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace korvel {

namespace replace {
struct Target;
struct Temporary;
}  // namespace replace

// One file's new content, complete in a hidden temporary beside the file (written, synced and
// closed) and not yet in its place, so that several files can be made ready before any of them
// changes. What is not put in place is removed when it goes.
class StagedFile {
  public:
    StagedFile(StagedFile&&) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();

    // The file it is for, its symbolic links followed.
    const std::string& Path() const { return path_; }

    // Puts the new content in place. With `keepReplaced`, the file it replaces is kept (under a
    // hidden name) until Undo puts it back or Finish lets it go.
    Outcome PutInPlace(bool keepReplaced = false);
    // Puts the replaced file back, or removes the new one where there was none before.
    Outcome Undo();
    void Finish();
    // The last failure of PutInPlace was a file that took a name this one may not replace.
    bool NameTaken() const { return nameTaken_; }

    // What StageFile does.
    static Result<StagedFile> Stage(const std::string& path, std::span<const std::uint8_t> bytes,
                                    const std::string& permissionsFrom, bool neverReplace);

  private:
    StagedFile();
    std::string path_;
    bool neverReplace_ = false;
    std::unique_ptr<replace::Target> target_;
    std::unique_ptr<replace::Temporary> temporary_;
    std::string kept_;
    bool placed_ = false;
    bool nameTaken_ = false;
};

// Writes `bytes` into a temporary file in the folder of `path` and checks the write, the sync
// and the close. The temporary file never has wider permissions than the target, and its
// name's length does not depend on the target's. A target that exists but is not a regular
// file (a device, a FIFO, a folder) or is read-only is refused before anything is written. A
// target that does not exist yet takes the permission bits of `permissionsFrom` when that
// names a file. Through a symbolic link (or a chain of them) the file the link names is
// replaced, in its own folder, and the link stays; a link to nothing is refused. With
// `neverReplace`, a target that exists is refused, and so is one that appears before the new
// file takes its name.
inline Result<StagedFile> StageFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                    const std::string& permissionsFrom = {},
                                    bool neverReplace = false) {
    return StagedFile::Stage(path, bytes, permissionsFrom, neverReplace);
}

// Stages the bytes and puts them in place, then syncs the folder. On any failure the temporary
// file is removed, the target is untouched and the result says why. A new file never replaces
// one that took its name meanwhile.
Outcome ReplaceFileWithBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                             const std::string& permissionsFrom = {});

struct [[nodiscard]] NewFileResult {
    Outcome written;
    bool nameTaken = false;  // a file of that name is there, or came while this one was written
};

// Writes a new file that never takes the place of another, even one that appears meanwhile.
NewFileResult CreateFileWithBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// Removes the temporary files of a replacement under way, if any. Safe to call from a signal
// handler, so that an interrupted save leaves nothing behind.
void RemoveInterruptedTemporaryFile();

}  // namespace korvel
