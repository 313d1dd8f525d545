// Every path that writes a file, under every fault its steps can meet.
#include "atomic_file.h"
#include "backups.h"
#include "dump_builder.h"
#include "dump_image.h"
#include "side_file.h"
#include "temp_dir.h"
#include "write_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

namespace korvel {
namespace {

using testing::Bytes;
using testing::TempDir;

// The files setUp puts in place; after a failed run Check compares the folder against them.
const Bytes kOldDump = testing::FullDump(1);
const std::string kOldNamesText = "01 Old\r\n";
const Bytes kOldNames(kOldNamesText.begin(), kOldNamesText.end());

// A function-local static, built on first call, so kNewDump and kNewNames below can use it during
// static initialization in any order.
const DumpImage& Edited() {
    static const auto image = [] {
        auto edited = std::make_unique<DumpImage>();
        (void)edited->Load(testing::FullDump(2));
        edited->SetBankName(2, "03 Drums");
        return edited;
    }();
    return *image;
}

// Expected bytes of a whole write, taken from the same image that every run saves.
const Bytes kNewDump = Edited().WriteToBytes();
const Bytes kNewNames = SideFileBytes(Edited());

// Folds both outcomes into one: a failed dump returns its own outcome, and a dump saved without
// its names becomes a failure whose reason says so, so the fault check holds the names to the same
// promise.
Outcome SaveBoth(const std::string& path) {
    const DumpSaveResult saved = SaveDumpWithBankNames(Edited(), path);
    if (!saved.dump.ok()) {
        return saved.dump;
    }
    return saved.names.ok() ? Outcome::Success()
                            : Outcome::Failure("saved without its names: " + saved.names.reason());
}

void OldDumpAndNames(const TempDir& dir) {
    testing::WriteFile(dir.File("dump.syx"), kOldDump);
    testing::WriteFile(dir.File("dump.bnl"), kOldNames);
}

// Each entry prepares the folder, runs one write, and lists the files it must leave whole on
// success, as paths relative to the folder. With neverReplaces, a file another writer puts at the
// target keeps its name, and the new bytes must turn up under another name.
const std::vector<testing::WritePath>& Paths() {
    static const std::vector<testing::WritePath> paths = {
        {.name = "dump over a dump",
         .setUp = [](const TempDir& dir) { testing::WriteFile(dir.File("dump.syx"), kOldDump); },
         .run = [](const TempDir& dir) { return Edited().SaveFile(dir.File("dump.syx")); },
         .written = {{"dump.syx", kNewDump}}},
        {.name = "new dump",
         .setUp = [](const TempDir&) {},
         .run = [](const TempDir& dir) { return Edited().SaveFile(dir.File("new.syx")); },
         .written = {{"new.syx", kNewDump}}},
        {.name = "dump and names over both",
         .setUp = OldDumpAndNames,
         .run = [](const TempDir& dir) { return SaveBoth(dir.File("dump.syx")); },
         .written = {{"dump.syx", kNewDump}, {"dump.bnl", kNewNames}}},
        {.name = "dump over a dump with new names",
         .setUp = [](const TempDir& dir) { testing::WriteFile(dir.File("dump.syx"), kOldDump); },
         .run = [](const TempDir& dir) { return SaveBoth(dir.File("dump.syx")); },
         .written = {{"dump.syx", kNewDump}, {"dump.bnl", kNewNames}}},
        {.name = "new dump and names",
         .setUp = [](const TempDir&) {},
         .run = [](const TempDir& dir) { return SaveBoth(dir.File("new.syx")); },
         .written = {{"new.syx", kNewDump}, {"new.bnl", kNewNames}}},
        {.name = "names alone",
         .setUp = OldDumpAndNames,
         .run =
             [](const TempDir& dir) {
                 // Only dump.bnl is listed, so the dump that setUp wrote must come through
                 // unchanged.
                 return WriteBankNamesBeside(Edited(), dir.File("dump.syx"));
             },
         .written = {{"dump.bnl", kNewNames}}},
#if !defined(_WIN32)
        {.name = "dump and names through a link",
         .setUp =
             [](const TempDir& dir) {
                 // Writing through link.syx must change the files in real/, and the link itself,
                 // recorded by the name it points to, must keep its target.
                 std::filesystem::create_directory(dir.File("real"));
                 testing::WriteFile(dir.File("real/dump.syx"), kOldDump);
                 testing::WriteFile(dir.File("real/dump.bnl"), kOldNames);
                 std::filesystem::create_symlink("real/dump.syx", dir.File("link.syx"));
             },
         .run = [](const TempDir& dir) { return SaveBoth(dir.File("link.syx")); },
         .written = {{"real/dump.syx", kNewDump}, {"real/dump.bnl", kNewNames}}},
#endif
        {.name = "backup",
         .setUp =
             [](const TempDir& dir) {
                 // An older backup, one second earlier, must stay while the new one is written
                 // under its own stamped name.
                 testing::WriteFile(dir.File("W2 2026-12-08 21-05-32.syx"), kOldDump);
             },
         .run =
             [](const TempDir& dir) {
                 // WriteNewBackup's result tests true on success and otherwise carries a reason;
                 // it is turned into an Outcome here.
                 const auto path = WriteNewBackup(dir.path(), "2026-12-08 21-05-33", kNewDump);
                 return path ? Outcome::Success() : Outcome::Failure(path.reason());
             },
         .written = {{"W2 2026-12-08 21-05-33.syx", kNewDump}},
         .neverReplaces = true},
        {.name = "received dump",
         .setUp = [](const TempDir&) {},
         .run = [](const TempDir& dir) { return KeepReceivedIn(dir.File("in.syx"), kNewDump); },
         .written = {{"in.syx", kNewDump}},
         .neverReplaces = true},
    };
    return paths;
}

class WriteFaults : public ::testing::TestWithParam<testing::WritePath> {};

// The promise: a failure says why and leaves every file as it was, with no temporary; a
// success leaves the new files whole. Steps are counted on a run without faults, so that a new
// step is covered without touching this table.
TEST_P(WriteFaults, FailWithAReasonAndChangeNothingOrSucceedWhole) {
    // One run without faults, then one run for each fault that each recorded step can meet; a
    // non-empty problem names the promise that run broke.
    const std::vector<testing::FaultRun> runs = testing::RunEveryFault(GetParam());
    // More than one run means at least one step was faulted besides the fault-free run.
    ASSERT_GT(runs.size(), 1u);
    for (const testing::FaultRun& run : runs) {
        EXPECT_EQ(run.problem, "") << run.point;
    }
    const auto failures =
        std::count_if(runs.begin(), runs.end(), [](const auto& run) { return run.failed; });
    // If no injected fault made a write fail, the faults were not reaching the write code.
    EXPECT_GT(failures, 0);
    std::cout << GetParam().name << ": " << testing::StepsOf(GetParam()).size() << " steps, "
              << runs.size() << " fault points, " << failures << " failed\n";
}

INSTANTIATE_TEST_SUITE_P(EveryPath, WriteFaults, ::testing::ValuesIn(Paths()),
                         [](const auto& test) {
                             std::string name = test.param.name;
                             // gtest allows only letters, digits and underscores in parameter
                             // names, so spaces become underscores.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace korvel
