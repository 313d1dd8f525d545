// The bank-name side file: twelve lines, one stored bank name each.
#include "side_file.h"

#include "error_text.h"
#include "paths.h"

#include "atomic_file.h"
#include "dump_image.h"
#include "file_read.h"
#include "replace_steps.h"
#include "side_file_text.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace korvel {

namespace {

// Twelve names of any length fit many times over; more is not a side file.
constexpr std::uint64_t kMaxSideFileSize = 16 * 1024 * 1024;

constexpr const char* kSideFileExtension = ".bnl";

// Whether two names lead to one file; false when either is missing.
bool SameFile(const std::string& a, const std::string& b) {
    const auto nativeA = NativePathOf(a);
    const auto nativeB = NativePathOf(b);
    std::error_code error;
    return nativeA && nativeB && std::filesystem::equivalent(*nativeA, *nativeB, error) && !error;
}

}  // namespace

std::string SideFilePath(const std::string& dumpPath) {
    return WithExtension(dumpPath, kSideFileExtension);
}

bool IsSideFileName(const std::string& path) {
    return HasExtension(path, kSideFileExtension);
}

Result<DumpFiles> FilesOfDump(const std::string& dumpPath) {
    // A link that leads nowhere has no file to be beside: its own name stands.
    const std::string dump = FileBehindLinks(dumpPath).value_or(dumpPath);
    DumpFiles files{dump, SideFilePath(dump)};
    if (HasExtension(dump, kSideFileExtension)) {
        return Result<DumpFiles>::Failure(
            (dump == dumpPath ? std::string("its name ends")
                              : "it is a link to " + dump + ", whose name ends") +
            " in \".bnl\", the name of its own bank-name file, so saving it would overwrite "
            "it; choose another name");
    }
    if (SameFile(dump, files.sideFile)) {
        return Result<DumpFiles>::Failure(
            FileNameOf(files.sideFile) +
            " is another name for the dump itself, so its bank names cannot be kept there; "
            "nothing was written");
    }
    return files;
}

namespace {

// Whether there was a side file to read. Only "no such file" means there are no names: a side
// file that is there and cannot be read gives the reason.
Result<bool> ReadNames(const std::string& path, std::array<std::string, kBankCount>& names) {
    for (auto& name : names) {
        name.clear();
    }
    const FileReadResult read = ReadRegularFile(path, kMaxSideFileSize);
    if (read.missing) {
        return false;
    }
    // A side file that is a link to some other kind of file (a dump shared with its links kept,
    // say) would have that file read as names and replaced by them.
    if (const auto behind = FileBehindLinks(path);
        behind && *behind != path && !HasExtension(*behind, kSideFileExtension)) {
        return Result<bool>::Failure("it is a link to " + *behind + ", which is no bank-name file");
    }
    if (!read.ok()) {
        return Result<bool>::Failure(read.reason);
    }
    // Read in binary so LF and CR LF endings read the same on every platform.
    std::string line;
    std::size_t bank = 0;
    const auto finishLine = [&names, &line, &bank] {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        names[bank++] = NameOfSideFileLine(line);
        line.clear();
    };
    for (std::uint64_t i = 0; i < read.size && bank < names.size(); ++i) {
        const char c = static_cast<char>(read.bytes[i]);
        if (c == '\n') {
            finishLine();
        } else {
            line.push_back(c);
        }
    }
    // A last line without its line end still names its bank.
    if (bank < names.size() && !line.empty()) {
        finishLine();
    }
    return true;
}

std::string UnreadText(const std::string& sideFile, const std::string& reason) {
    return FileNameOf(sideFile) + " is there but cannot be read (" + reason +
           "); it was left as it is";
}

// A side file that is there but cannot be read holds names this program never saw.
// While it lives, no other Korvel save changes files in the dump's folder.
class FolderHeld {
  public:
    explicit FolderHeld(const std::string& path) : lock_(replace::LockFolder(path)) {}
    ~FolderHeld() { replace::UnlockFolder(lock_); }
    FolderHeld(const FolderHeld&) = delete;
    FolderHeld& operator=(const FolderHeld&) = delete;

  private:
    int lock_;
};

Outcome MayReplace(const std::string& sideFile) {
    std::array<std::string, kBankCount> names;
    const auto read = ReadNames(sideFile, names);
    return read ? Outcome::Success() : Outcome::Failure(UnreadText(sideFile, read.reason()));
}

}  // namespace

int DumpImage::ReadBankNames(const std::string& path) {
    const auto read = ReadNames(path, bankNames_);
    return read && *read ? 1 : 0;
}

Outcome DumpImage::SaveBankNames(const std::string& path) const {
    return SaveBankNamesLike(path, {});
}

Outcome DumpImage::SaveBankNamesLike(const std::string& path,
                                     const std::string& permissionsFrom) const {
    return ReplaceFileWithBytes(path, SideFileBytes(*this), permissionsFrom);
}

int DumpImage::WriteBankNames(const std::string& path) const {
    return SaveBankNames(path).ok() ? 1 : 0;
}

std::vector<std::uint8_t> SideFileBytes(const DumpImage& image) {
    std::vector<std::uint8_t> bytes;
    for (const auto& name : image.BankNames()) {
        const std::string line = SideFileLineOfName(name) + "\r\n";
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

Outcome ReadBankNamesBeside(DumpImage& image, const std::string& dumpPath) {
    const auto files = FilesOfDump(dumpPath);
    std::array<std::string, kBankCount> names;
    const auto read = files ? ReadNames(files->sideFile, names) : Result<bool>(false);
    for (int bank = 0; bank < kBankCount; ++bank) {
        image.SetBankName(bank, std::move(names[static_cast<std::size_t>(bank)]));
    }
    if (!read) {
        return Outcome::Failure("Its bank names are not shown: " + FileNameOf(files->sideFile) +
                                " cannot be read (" + read.reason() +
                                "). Saving leaves that file as it is.");
    }
    return Outcome::Success();
}

Outcome WriteBankNamesBeside(const DumpImage& image, const std::string& dumpPath) {
    const auto files = FilesOfDump(dumpPath);
    if (!files) {
        return Outcome::Failure(files.reason());
    }
    const FolderHeld held(files->dump);
    if (auto refused = MayReplace(files->sideFile); !refused) {
        return refused;
    }
    // A new side file is no more readable than the dump it names the banks of.
    return image.SaveBankNamesLike(files->sideFile, files->dump);
}

DumpSaveResult SaveDumpWithBankNames(const DumpImage& image, const std::string& dumpPath) {
    DumpSaveResult result;
    const auto files = FilesOfDump(dumpPath);
    result.sideFile = files ? files->sideFile : SideFilePath(dumpPath);
    if (!files) {
        result.dump = Outcome::Failure(files.reason());
        return result;
    }
    auto dump = StageFile(files->dump, image.WriteToBytes());
    if (!dump) {
        result.dump = Outcome::Failure(dump.reason());
        return result;
    }
    StagedFile newDump = *std::move(dump);
    const FolderHeld held(files->dump);
    // A side file that is there but cannot be read holds names this program never saw: it
    // stays as it is, and the dump is saved alone.
    if (auto refused = MayReplace(files->sideFile); !refused) {
        result.dump = newDump.PutInPlace();
        if (result.dump.ok()) {
            result.names = refused;
            result.sideFileUnread = true;
        }
        return result;
    }
    // A new side file is no more readable than the dump it names the banks of.
    auto names = StageFile(files->sideFile, SideFileBytes(image), files->dump);
    if (!names) {
        result.dump =
            Outcome::Failure("its bank names cannot be written to " + FileNameOf(files->sideFile) +
                             " (" + names.reason() + "); neither file was changed");
        return result;
    }
    StagedFile newNames = *std::move(names);
    result.dump = newDump.PutInPlace(true);
    if (!result.dump.ok()) {
        return result;
    }
    if (const Outcome placed = newNames.PutInPlace(); !placed) {
        const Outcome undone = newDump.Undo();
        if (undone.ok()) {
            result.dump = Outcome::Failure("its bank names could not be written to " +
                                           FileNameOf(files->sideFile) + " (" + placed.reason() +
                                           "), so the dump was put back as it was; neither "
                                           "file was changed");
        } else {
            result.names = Outcome::Failure(placed.reason() +
                                            "; and the dump, already saved, could not be put "
                                            "back as it was (" +
                                            undone.reason() + ")");
        }
        return result;
    }
    newDump.Finish();
    return result;
}

}  // namespace korvel
