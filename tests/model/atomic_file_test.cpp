#include "atomic_file.h"
#include "dump_builder.h"
#include "dump_image.h"
#include "side_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#if defined(__linux__)
#include <sys/mount.h>
#endif

namespace korvel {
namespace {

std::size_t FileCount(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

#if !defined(_WIN32)
// A save through a link writes the file the link names and leaves the link a link.
struct LinkCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it names
    std::string written;                                     // "" when the save is refused
};

class SaveThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinks, ReplaceTheFileTheLinkNames) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    testing::WriteFile(dir.File("real/real.syx"), {1});
    for (const auto& [link, target] : GetParam().links) {
        std::filesystem::create_symlink(target, dir.File(link));
    }
    const auto result = ReplaceFileWithBytes(dir.File("link.syx"), testing::Bytes{2, 3});
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.syx")));
    if (GetParam().written.empty()) {
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.reason().find("does not exist; it was not replaced"), std::string::npos)
            << result.reason();
        EXPECT_EQ(testing::ReadFile(dir.File("real/real.syx")), testing::Bytes{1});
    } else {
        ASSERT_TRUE(result.ok()) << result.reason();
        EXPECT_EQ(testing::ReadFile(dir.File(GetParam().written)), (testing::Bytes{2, 3}));
    }
    EXPECT_EQ(FileCount(dir.File("real")), 1u);  // and no temporary beside it
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLinks,
    ::testing::Values(LinkCase{"to a file", {{"link.syx", "real/real.syx"}}, "real/real.syx"},
                      LinkCase{"to a link",
                               {{"middle.syx", "real/real.syx"}, {"link.syx", "middle.syx"}},
                               "real/real.syx"},
                      LinkCase{"to nothing", {{"link.syx", "real/gone.syx"}}, ""}),
    [](const auto& test) {
        std::string name = test.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });
#endif

TEST(ReplaceFile, ReplacesAndKeepsPermissions) {
    testing::TempDir dir;
    const std::string path = dir.File("dump.syx");
    testing::WriteFile(path, {1});
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto result = ReplaceFileWithBytes(path, testing::Bytes{'n', 'e', 'w'});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(testing::ReadText(path), "new");
#if !defined(_WIN32)  // Windows files have no permission bits
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    EXPECT_EQ(FileCount(dir.path()), 1u);
}

// A file its owner made read-only is not replaced, though on POSIX the folder would let a rename
// do it; the same for its side file, which refuses the whole save. Root may write any file, so
// for it only a file no one may write is read-only.
TEST(ReadOnly, FilesAreNotReplaced) {
    namespace fs = std::filesystem;
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto writable = readOnly | fs::perms::owner_write;
    struct Case {
        const char* what;
        fs::perms dump;
        fs::perms names;
    };
    for (const Case& c :
         {Case{"dump", readOnly, writable}, Case{"side file", writable, readOnly}}) {
        testing::TempDir dir;
        const std::string path = dir.File("live.syx");
        testing::WriteFile(path, testing::FullDump(1));
        testing::WriteFile(dir.File("live.bnl"), {'0', '1', ' ', 'A', '\r', '\n'});
        fs::permissions(path, c.dump);
        fs::permissions(dir.File("live.bnl"), c.names);
        DumpImage image;
        ASSERT_TRUE(image.Load(testing::FullDump(2)).ok());
        const DumpSaveResult saved = SaveDumpWithBankNames(image, path);
        EXPECT_FALSE(saved.dump.ok()) << c.what;
        EXPECT_NE(saved.dump.reason().find("read-only"), std::string::npos) << saved.dump.reason();
        EXPECT_EQ(testing::ReadFile(path), testing::FullDump(1)) << c.what;
        EXPECT_EQ(testing::ReadText(dir.File("live.bnl")), "01 A\r\n") << c.what;
        EXPECT_EQ(FileCount(dir.path()), 2u) << c.what;
        fs::permissions(path, writable);
        fs::permissions(dir.File("live.bnl"), writable);
    }
}

TEST(ReplaceFile, MissingFolderFailsWithAReason) {
    testing::TempDir dir;
    const auto result = ReplaceFileWithBytes(dir.File("none/dump.syx"), testing::Bytes{1});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.reason().empty());
}

#if defined(__linux__)
// A real full disk: a tiny tmpfs that the new content does not fit in.
TEST(ReplaceFile, FullDiskLeavesTheOldFile) {
    testing::TempDir dir;
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=16k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    const std::string path = dir.File("dump.syx");
    testing::WriteFile(path, testing::Bytes(4000, 0x11));
    const testing::Bytes big(64 * 1024, 0x22);
    const auto result = ReplaceFileWithBytes(path, big);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(testing::ReadFile(path), testing::Bytes(4000, 0x11));
    EXPECT_EQ(FileCount(dir.path()), 1u);
    ::umount(dir.path().c_str());
}
#endif

}  // namespace
}  // namespace korvel
