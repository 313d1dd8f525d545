/*
 * Makes a file's new content ready in a randomly named temporary beside it, then moves it into
 * place through the replace helpers, keeping the replaced file when asked so that Undo can restore
 * it. StagedFile owns the temporary and the record of the target from Stage to destruction: Stage
 * writes, syncs and closes, PutInPlace swaps, Undo or Finish settles the kept copy. Destruction
 * discards what was never placed and finishes what was. A temporary under way may be registered in
 * one of four fixed slots, which RemoveInterruptedTemporaryFile reads without allocating.
 */
#include "atomic_file.h"

#include "error_text.h"
#include "paths.h"
#include "replace_steps.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace korvel {

namespace replace {

namespace {

// The temporary files of the replacements under way (a dump and its side file are made ready
// together), in the system's own characters, kept where a signal handler can reach them
// without allocating.
constexpr int kPendingSlots = 4;
// Each slot holds a zero-terminated native path shorter than 4096 characters; its flag in
// `pending` says whether the slot is in use.
std::filesystem::path::value_type pendingPath[kPendingSlots][4096];
volatile std::sig_atomic_t pending[kPendingSlots] = {};

}  // namespace

std::string ReasonOf(int error) {
    return ErrnoText(error);
}

int SetPending(const std::string& temporaryPath) {
    const auto converted = NativePathOf(temporaryPath);
    if (!converted) {
        return -1;
    }
    const auto& native = converted->native();
    for (int slot = 0; slot < kPendingSlots; ++slot) {
        // A path that cannot be converted, one too long for its terminator, or four slots in use
        // all give -1, and the temporary is then not registered.
        if (pending[slot] == 0 && native.size() < std::size(pendingPath[slot])) {
            std::copy(native.begin(), native.end(), pendingPath[slot]);
            pendingPath[slot][native.size()] = 0;
            // The fence keeps the path's writes before the flag goes up, so a handler that sees
            // the flag reads a whole path.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            pending[slot] = 1;
            return slot;
        }
    }
    return -1;
}

void ClearPending(int slot) {
    // An out-of-range slot, such as SetPending's -1, is ignored, so its result can be passed on
    // unchecked.
    if (slot >= 0 && slot < kPendingSlots) {
        pending[slot] = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
}

std::string TemporaryName(const std::string& path) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = FolderPrefixOf(path) + ".korvel-";
    std::uint64_t bits = generator();
    // Twelve hex digits from the low 48 bits, lowest nibble first, so the name's length never
    // depends on the target's.
    for (int i = 0; i < 12; ++i, bits >>= 4) {
        name += kDigits[bits & 0xF];
    }
    return name + ".tmp";
}

}  // namespace replace

StagedFile::StagedFile()
    : target_(std::make_unique<replace::Target>()),
      temporary_(std::make_unique<replace::Temporary>()) {}

StagedFile::StagedFile(StagedFile&&) noexcept = default;

// A moved-from StagedFile holds null pointers, hence the check; a placed file's kept copy is let
// go here, so a replacement that is never undone becomes final.
StagedFile::~StagedFile() {
    if (temporary_) {
        replace::Discard(*temporary_);
    }
    if (placed_) {
        Finish();
    }
}

Result<StagedFile> StagedFile::Stage(const std::string& linkOrPath,
                                     std::span<const std::uint8_t> bytes,
                                     const std::string& permissionsFrom, bool neverReplace) {
    // The link stays a link, and the file it names gets the new content.
    const auto behindLinks = FileBehindLinks(linkOrPath);
    if (!behindLinks) {
        return Result<StagedFile>::Failure(behindLinks.reason() + "; it was not replaced");
    }
    StagedFile staged;
    staged.path_ = *behindLinks;
    staged.neverReplace_ = neverReplace;
    if (auto refusal = replace::CheckTarget(staged.path_, permissionsFrom, *staged.target_)) {
        return Result<StagedFile>::Failure(refusal->reason());
    }
    if (neverReplace && staged.target_->exists) {
        staged.nameTaken_ = true;
        return Result<StagedFile>::Failure(staged.path_ + " is there already");
    }
    replace::Temporary& temporary = *staged.temporary_;
    std::string reason;
    if (!replace::OpenTemporary(staged.path_, *staged.target_, temporary, reason)) {
        return Result<StagedFile>::Failure(reason);
    }
    // Each step runs only if the one before succeeded, and any failure removes the temporary.
    if (!replace::WriteAll(temporary, bytes, reason) || !replace::SyncFile(temporary, reason) ||
        !replace::CloseFile(temporary, reason)) {
        replace::Discard(temporary);
        return Result<StagedFile>::Failure(reason);
    }
    return Result<StagedFile>(std::move(staged));
}

Outcome StagedFile::PutInPlace(bool keepReplaced) {
    // A file that took the name of a new one since the check is not this program's to replace.
    const auto placement = neverReplace_ || !target_->exists ? replace::Placement::neverReplace
                                                             : replace::Placement::replace;
    const replace::Placed placed =
        replace::PutInPlace(*temporary_, path_, *target_, placement, keepReplaced);
    if (!placed.ok) {
        replace::Discard(*temporary_);
        nameTaken_ = placed.nameTaken;
        return Outcome::Failure(placed.nameTaken
                                    ? path_ +
                                          " appeared while it was being written; it was "
                                          "not replaced"
                                    : placed.reason);
    }
    placed_ = true;
    kept_ = placed.kept;
    // The folder is synced so that the new name lasts through a crash; its result is not checked.
    replace::SyncFolder(path_);
    return Outcome::Success();
}

Outcome StagedFile::Undo() {
    if (!placed_) {
        return Outcome::Success();
    }
    std::string reason;
    // Without a kept copy, only a file that did not exist before can be undone, by removing its
    // name.
    const bool undone = kept_.empty() ? !target_->exists && replace::RemoveName(path_, reason)
                                      : replace::PutBack(kept_, path_, reason);
    if (!undone) {
        // The file it replaced is all there is of it now: it stays, and the reason says where.
        if (!kept_.empty()) {
            reason += "; the file it replaced is kept as " + kept_;
        }
        // kept_ is cleared so that Finish and the destructor do not remove the only copy of the
        // old content; placed_ stays true.
        kept_.clear();
        return Outcome::Failure(reason);
    }
    kept_.clear();
    placed_ = false;
    replace::SyncFolder(path_);
    return Outcome::Success();
}

void StagedFile::Finish() {
    if (!kept_.empty()) {
        std::string ignored;
        (void)replace::RemoveName(kept_, ignored);
        kept_.clear();
    }
}

Outcome ReplaceFileWithBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                             const std::string& permissionsFrom) {
    auto staged = StageFile(path, bytes, permissionsFrom);
    if (!staged) {
        return Outcome::Failure(staged.reason());
    }
    StagedFile file = *std::move(staged);
    return file.PutInPlace();
}

NewFileResult CreateFileWithBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    const auto taken = PathIsTaken(path);
    if (!taken) {
        return {Outcome::Failure(taken.reason())};
    }
    if (*taken) {
        return {Outcome::Failure(path + " is there already"), true};
    }
    auto staged = StageFile(path, bytes, {}, true);
    if (!staged) {
        // Staging can fail because a file took the name meanwhile; checking again tells the caller
        // whether another name may succeed.
        const auto takenSince = PathIsTaken(path);
        return {Outcome::Failure(staged.reason()), takenSince && *takenSince};
    }
    StagedFile file = *std::move(staged);
    Outcome placed = file.PutInPlace();
    return {std::move(placed), file.NameTaken()};
}

void RemoveInterruptedTemporaryFile() {
    for (int slot = 0; slot < replace::kPendingSlots; ++slot) {
        // Only the preset buffers and one unlink per slot are used, and lowering the flag keeps a
        // second call from removing the name again.
        if (replace::pending[slot] != 0) {
#if defined(_WIN32)
            (void)::_wunlink(replace::pendingPath[slot]);
#else
            (void)::unlink(replace::pendingPath[slot]);
#endif
            replace::pending[slot] = 0;
        }
    }
}

}  // namespace korvel
