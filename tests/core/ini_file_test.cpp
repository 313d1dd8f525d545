/*
 * Tests IniFile and ChangedSettings. Each IniFile test fills a file through WriteString or
 * WriteInt, Parse or Load, then reads it back through GetString or GetInt with a fallback, or
 * compares Text, the exact lines a save writes. The save test hands a WritePath to RunEveryFault
 * and expects no run to report a problem. The last test lays one window's recorded writes over
 * settings text that another stored meanwhile.
 */
#include "dump_builder.h"
#include "temp_dir.h"
#include "write_faults.h"

#include "changed_settings.h"
#include "ini_file.h"
#include "recent_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace korvel::ui {
namespace {

// Folder values that generic INI stores mangle: escapes, lists, blanks and quotes.
class FolderValues : public ::testing::TestWithParam<std::string> {};

// Each value is saved and then loaded into a second object, so it must survive the file on disk
// and not just memory. The "?" fallback makes a lost key show as a mismatch.
TEST_P(FolderValues, ComeBackExactlyAsStored) {
    korvel::testing::TempDir dir;
    const std::string path = dir.File("korvel.INI");
    IniFile written;
    written.WriteString("Directories", "Directory Left", GetParam());
    ASSERT_TRUE(written.Save(path).ok());
    IniFile read;
    read.Load(path);
    EXPECT_EQ(read.GetString("Directories", "Directory Left", "?"), GetParam());
}

// The values cover backslashes, commas and semicolons, an empty value, surrounding blanks, quotes,
// "=" and "%" inside a value, and a line over 300 characters.
INSTANTIATE_TEST_SUITE_P(Paths, FolderValues,
                         ::testing::Values("D:\\dumps", "/home/me/my dumps", "C:\\a,b\\c;d", "",
                                           " leading and trailing ", "\"quoted\"", "50% = done",
                                           "/x/" + std::string(300, 'y')));

#if !defined(_WIN32)
// A folder, a FIFO or an endless device in the settings file's place reads as a missing file.
TEST(IniFile, AnythingButARegularFileGivesTheDefaults) {
    korvel::testing::TempDir dir;
    std::filesystem::create_directory(dir.File("folder.INI"));
    // The test stops if the FIFO cannot be made, rather than checking a name that is not a FIFO.
    ASSERT_EQ(::mkfifo(dir.File("fifo.INI").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.INI"));
    for (const char* name : {"folder.INI", "fifo.INI", "zero.INI"}) {
        IniFile ini;
        // The value parsed first must be gone after Load. So reading 12, the fallback, shows that
        // a non-regular file empties the settings instead of leaving the old ones in place.
        ini.Parse("[Settings]\nMemoryLayout Left=1\n");
        ini.Load(dir.File(name));
        EXPECT_EQ(ini.GetInt("Settings", "MemoryLayout Left", 12), 12) << name;
    }
}
#endif

// Sections come out in the order of their first write. Key names keep their blanks, and an empty
// value is still written as "key=".
TEST(IniFile, KeepsKeysWithBlanksAsTheyStand) {
    IniFile file;
    file.WriteString("Directories", "Directory Left", "/a");
    file.WriteString("Directories", "Directory Right", "");
    file.WriteInt("Settings", "MemoryLayout Left", 0);
    file.WriteInt("Settings", "MemoryLayout Right", 2);
    EXPECT_EQ(file.Text(),
              "[Directories]\nDirectory Left=/a\nDirectory Right=\n[Settings]\n"
              "MemoryLayout Left=0\nMemoryLayout Right=2\n");
}

// The input has a comment, a lower-case section name, blanks around the key and value, and CR LF
// line ends.
TEST(IniFile, ReadsWhatAPersonWrote) {
    IniFile file;
    file.Parse(
        "; my settings\r\n[directories]\r\n  Directory Left = D:\\dumps  \r\n\r\n"
        "[Settings]\r\nMemoryLayout Left=1\r\nMemoryLayout Right=\r\nOther=x\r\n");
    // The section is found despite its case, and the blanks around the key and value are trimmed
    // on reading.
    EXPECT_EQ(file.GetString("Directories", "Directory Left", "?"), "D:\\dumps");
    EXPECT_EQ(file.GetString("Directories", "Directory Right", "none"), "none");
    EXPECT_EQ(file.GetInt("Settings", "MemoryLayout Left", 12), 1);
    // A key with nothing after "=" counts as missing for GetInt, so the fallback 12 is returned.
    EXPECT_EQ(file.GetInt("Settings", "MemoryLayout Right", 12), 12);  // empty is missing
    EXPECT_EQ(file.GetInt("Settings", "Missing", 12), 12);
    // Writing a key keeps the other lines, comments included, where they were.
    file.WriteInt("Settings", "MemoryLayout Right", 0);
    file.WriteString("Directories", "Directory Right", "/r");
    // The new key goes after the last key of its section, before the blank line. The hand-written
    // line keeps its spacing, and every line end becomes LF.
    EXPECT_EQ(file.Text(),
              "; my settings\n[directories]\n  Directory Left = D:\\dumps  \nDirectory Right=/r\n\n"
              "[Settings]\nMemoryLayout Left=1\nMemoryLayout Right=0\nOther=x\n");
}

// A leading sign and surrounding blanks are accepted, and digits followed by other text read as
// those digits ("1abc" gives 1). Text without digits, or a number beyond int's range, gives the
// fallback.
TEST(IniFile, NumbersAsGivenAndNonsenseAsMissing) {
    IniFile file;
    for (const auto& [text, expected] :
         {std::pair{"7", 7}, std::pair{"-1", -1}, std::pair{"+2", 2}, std::pair{" 0 ", 0},
          std::pair{"1abc", 1}, std::pair{"abc", 12}, std::pair{"", 12},
          std::pair{"99999999999", 12}}) {
        file.WriteString("Settings", "MemoryLayout Left", text);
        EXPECT_EQ(file.GetInt("Settings", "MemoryLayout Left", 12), expected) << text;
    }
}

TEST(IniFile, MissingFileIsEmpty) {
    korvel::testing::TempDir dir;
    IniFile file;
    // Loading a file that is not there gives every fallback.
    file.Load(dir.File("none.INI"));
    EXPECT_EQ(file.GetString("Directories", "Directory Left", ""), "");
    EXPECT_EQ(file.GetInt("Settings", "MemoryLayout Left", 12), 12);
}

// The settings file and the recent list in it, under every fault of the save's steps: the old
// settings stay whole, or the new ones are.
TEST(IniFile, SaveUnderEveryFaultKeepsTheOldOrWritesTheNew) {
    IniFile settings;
    settings.WriteString("Directories", "Directory Left", "/home/me/dumps");
    RecentFiles recent;
    recent.Add("/home/me/dumps/gig.syx");
    recent.Write(settings, 0);
    // This text is what the file must hold after a save that completes.
    const std::string text = settings.Text();
    // setUp puts an old settings file in the save's place. run saves over it, and written gives
    // the bytes that a completed save must leave.
    const korvel::testing::WritePath path{
        .name = "settings",
        .setUp =
            [](const korvel::testing::TempDir& dir) {
                korvel::testing::WriteFile(dir.File("korvel.INI"), {'[', 'o', 'l', 'd', ']', '\n'});
            },
        .run =
            [&settings](const korvel::testing::TempDir& dir) {
                return settings.Save(dir.File("korvel.INI"));
            },
        .written = {{"korvel.INI", korvel::testing::Bytes(text.begin(), text.end())}}};
    const auto runs = korvel::testing::RunEveryFault(path);
    // More than one run shows that the save actually passed through fault points.
    ASSERT_GT(runs.size(), 1u);
    for (const auto& run : runs) {
        EXPECT_EQ(run.problem, "") << run.point;
    }
}

}  // namespace
// Only what this window changed is laid over what another stored meanwhile; once stored, the
// next changes start afresh.
TEST(ChangedSettings, LayOnlyTheirOwnChangesOverWhatIsStored) {
    IniFile own;
    own.Parse("[MIDI]\nInput Port=A\nMessage Pause=5\n");
    ChangedSettings changes(own);
    // This writes the value the window already holds. The merged result still keeps "B", so a
    // write that changes nothing is not laid over.
    changes.WriteString("MIDI", "Input Port", "A");
    changes.WriteInt("MIDI", "Message Pause", 7);
    changes.WriteString("Files", "Left Folder", "");
    IniFile merged;
    // The other text lacks the Files section, so the empty Left Folder comes in as a changed key.
    // Output Port, never touched here, keeps the stored "C".
    merged.Parse(changes.Over("[MIDI]\nInput Port=B\nOutput Port=C\nMessage Pause=5\n"));
    EXPECT_EQ(merged.GetString("MIDI", "Input Port", ""), "B");
    EXPECT_EQ(merged.GetString("MIDI", "Output Port", ""), "C");
    EXPECT_EQ(merged.GetInt("MIDI", "Message Pause", 0), 7);
    EXPECT_EQ(merged.GetString("Files", "Left Folder", "absent"), "");
    // Writes through ChangedSettings also reach the IniFile it wraps.
    EXPECT_EQ(own.GetInt("MIDI", "Message Pause", 0), 7);
    changes.Stored();
    // After Stored nothing is recorded, so the other text comes back unchanged.
    EXPECT_EQ(changes.Over("[MIDI]\nMessage Pause=9\n"), "[MIDI]\nMessage Pause=9\n");
}

}  // namespace korvel::ui
