// Where a dump's bank-name side file lives, and saving a dump together with it.
#pragma once

#include "result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

class DumpImage;

// The dump's path with the extension of its file name replaced by ".bnl", or ".bnl" appended
// when the file name has no extension. A "." in a folder name never counts.
std::string SideFilePath(const std::string& dumpPath);
// True when the path's file name has the side file's extension, in any case.
bool IsSideFileName(const std::string& path);

// The file a dump's path names, its symbolic links followed, and the side file beside that
// file, so that the names stay beside the dump a link leads to.
struct DumpFiles {
    std::string dump;
    std::string sideFile;
};

// The reason when that side file would be the dump itself: the file's name ends in ".bnl" (in
// any case), or the side file is another name for it (a hard link) or a link to it.
Result<DumpFiles> FilesOfDump(const std::string& dumpPath);

// The side file's bytes: twelve lines, each ended by CR LF.
std::vector<std::uint8_t> SideFileBytes(const DumpImage& image);

// Reads the bank names beside the dump; a dump that would be its own side file reads none (its
// own bytes are no names), and so does a dump without a side file. The reason when a side file is
// there but cannot be read: the image then has no names.
Outcome ReadBankNamesBeside(DumpImage& image, const std::string& dumpPath);

// Writes the bank names beside the dump, refusing a dump that would be its own side file and a
// side file that is there but cannot be read (its names would be lost).
Outcome WriteBankNamesBeside(const DumpImage& image, const std::string& dumpPath);

struct [[nodiscard]] DumpSaveResult {
    Outcome dump;  // when it failed, neither file changed
    // A failure when the side file could not be read and was left as it is, or, the dump being
    // saved, its old content could not be put back after the side file failed.
    Outcome names;
    std::string sideFile;
    // The names' failure was a side file that could not be read, which was left as it is.
    bool sideFileUnread = false;
};

// Saves the dump and its bank names together: both new files are complete (written, synced,
// closed) before either takes its place, and when the side file cannot take its place the old
// dump is put back, so that a dump and the names of another save never lie side by side. A dump
// that would be its own side file is refused before anything is written.
DumpSaveResult SaveDumpWithBankNames(const DumpImage& image, const std::string& dumpPath);

}  // namespace korvel
