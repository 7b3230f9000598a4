// The file layer on every system: exact bytes, replacing files whole, folders.
#include "platform/files.h"
#include "platform/headless.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Without the text-mode rule the bytes reach the disk exactly: a C library's own text mode (as on
// Windows, unless files are opened in binary mode) would turn the LF of a CR LF into CR LF again.
TEST(Files, WritesExactlyTheBytesAndReplacesTheOldFileWhole) {
    testEnterTempDir();
    headlessSetTextMode(0);
    const std::string bytes = std::string("a\r\nb\nc\r") + '\0' + "\x1a\xff";
    ASSERT_TRUE(fileWriteAtomic("f.dat", "a much longer old content\n"));
    ASSERT_TRUE(fileWriteAtomic("f.dat", bytes));
    EXPECT_EQ(testReadFile("f.dat"), bytes);
    std::string back;
    ASSERT_TRUE(fileRead("f.dat", back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(fs::exists("f.dat.tmp"));
}

// A rename replaces a file that has the new name (where std::rename refuses to, on Windows).
TEST(Files, RenameReplacesAnExistingFile) {
    testEnterTempDir();
    testWriteFile("old.dat", "new bytes");
    testWriteFile("taken.dat", "bytes to be replaced");
    ASSERT_TRUE(fileRename("old.dat", "taken.dat"));
    EXPECT_EQ(testReadFile("taken.dat"), "new bytes");
    EXPECT_FALSE(fs::exists("old.dat"));
    errno = 0;
    EXPECT_FALSE(fileRename("old.dat", "other.dat"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists("other.dat"));
}

TEST(Files, MakesEveryMissingFolderAndRefusesAFileInTheWay) {
    testEnterTempDir();
    ASSERT_TRUE(fileMakeFolders("a/b/c"));
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    EXPECT_TRUE(fileMakeFolders("a/b")); // already there
    testWriteFile("a/file", "");
    errno = 0;
    EXPECT_FALSE(fileMakeFolders("a/file"));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(fileMakeFolders("a/file/d"));
}

// The listing every list of maps is read through: the names that end in the suffix and hold it
// nowhere before, without it, UTF-8 on every system; a missing folder is named on standard error.
TEST(Files, ListsTheNamesThatEndInTheSuffix) {
    testEnterTempDir();
    fs::create_directory("maps");
    for (const char* name : {"moon.dat", "x.dat.dat", "x.data", "x.dat.tmp", "dat", u8"Ünïcode.dat"})
        std::ofstream(fs::u8path(std::string("maps/") + name)) << "";
    fs::create_directory("maps/folder.dat");
    std::vector<std::string> names = fileListFolder("maps", ".dat", "test");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "moon", u8"Ünïcode"}));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(fileListFolder("none", ".dat", "gameLoadSidequestList").empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'gameLoadSidequestList()': the folder 'none' couldn't be opened ("),
              std::string::npos)
        << err;
}
