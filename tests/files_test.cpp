// The file layer on every system: exact bytes, replacing files whole, folders.
#include "platform/files.h"
#include "platform/headless.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

namespace {

// A campaign save and a map as the game writes them, in an old and a new version of other
// lengths.
std::string saveFile(int nodes, int value) {
    std::string text = "#0\n";
    for (int i = 0; i < nodes; i++)
        text += "#1/" + std::to_string(value + i) + "/2500/3/4/3/3/3/3\n";
    return text;
}

std::string mapFile(int w, int h, char wall) {
    std::string text;
    for (int y = 0; y < h; y++) {
        std::string row(size_t(w), '/');
        row[0] = row.back() = wall;
        if (y == 1) row[1] = '>';
        text += row + "\r\n";
    }
    return text + "[size]\r\nw=" + std::to_string(w) + "\r\nh=" + std::to_string(h) + "\r\n";
}

// Kills a program that writes the file in place over and over, the two versions in turn, at
// random moments, times times; the number of times the file then read as neither.
int tornByKills(const std::string& older, const std::string& newer, int times) {
    int torn = 0;
    std::srand(7);
    for (int i = 0; i < times; i++) {
        testWriteFile("f.dat", older);
        chmod(".", 0555);
        testKilledAfter(std::rand() % 3000, [&] {
            for (;;) {
                fileWriteAtomic("f.dat", newer);
                fileWriteAtomic("f.dat", older);
            }
        });
        chmod(".", 0755);
        std::string read;
        fileRead("f.dat", read);
        if (read != older && read != newer) torn++;
    }
    return torn;
}

} // namespace

// Where the folder takes no new file but the file may be written, it is written in place: a kill
// at any moment leaves what the loaders read as the old file or the new one, and a full disk
// leaves the old one.
TEST(Files, AWriteInPlaceLeavesTheOldFileOrTheNew) {
    if (const char* why = testCannotApply(TestNeed::PosixFiles)) GTEST_SKIP() << why;
    testEnterTempDir();
    headlessSetTextMode(0);
    const int status = testAsPlayer([] {
        ASSERT_NE(geteuid(), 0u) << "root ignores file modes";
        const struct {
            const char* kind;
            std::string older, newer;
        } files[] = {
            {"saves", saveFile(120, 100000), saveFile(100, 2000)},
            {"maps", mapFile(160, 120, 'R'), mapFile(150, 100, 'B')},
        };
        for (const auto& f : files) {
            const int torn = tornByKills(f.older, f.newer, 150);
            std::printf("%s torn by kills: %d of 150\n", f.kind, torn);
            EXPECT_EQ(torn, 0) << f.kind;
        }
        // A disk that takes the new bytes only in part.
        testWriteFile("f.dat", files[0].older);
        chmod(".", 0555);
        rlimit old{}, now{};
        getrlimit(RLIMIT_FSIZE, &old);
        now = old;
        now.rlim_cur = files[0].older.size() + 5000;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &now);
        std::string problem;
        EXPECT_FALSE(fileWriteAtomic("f.dat", files[0].newer + files[0].newer, &problem));
        setrlimit(RLIMIT_FSIZE, &old);
        chmod(".", 0755);
        EXPECT_NE(problem.find("writing in place"), std::string::npos) << problem;
        EXPECT_EQ(testReadFile("f.dat"), files[0].older);
    });
    ASSERT_NE(status, 2) << "the test could not run as a user other than root";
    EXPECT_EQ(status, 0);
}

// A temporary folder is this user's alone, under TMPDIR; a name in it is written once, never
// through a link, and the folder goes with what was written into it.
TEST(Files, ATemporaryFolderIsPrivateAndGoesWithItsFiles) {
    const std::string here = testEnterTempDir();
    const char* was = std::getenv("TMPDIR");
    const std::string before = was ? was : "";
    setenv("TMPDIR", here.c_str(), 1);
    std::string folder;
    {
        FileTempFolder temporary("quorix-x");
        folder = temporary.path();
        if (was)
            setenv("TMPDIR", before.c_str(), 1);
        else
            unsetenv("TMPDIR");
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(fs::path(folder).parent_path(), fs::path(here));
        EXPECT_EQ(fs::path(folder).filename().string().substr(0, 9), "quorix-x-");
        const std::string path = temporary.write("map.dat", "bytes");
        EXPECT_EQ(path, folder + "/map.dat");
        EXPECT_EQ(testReadFile(path), "bytes");
        EXPECT_EQ(temporary.write("map.dat", "again"), "");
        EXPECT_EQ(temporary.write("../out.dat", "x"), "");
        if (!testCannotApply(TestNeed::PosixFiles)) {
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
            testWriteFile("victim", "mine");
            fs::create_symlink(here + "/victim", folder + "/link.dat");
            EXPECT_EQ(temporary.write("link.dat", "theirs"), "");
            EXPECT_EQ(testReadFile("victim"), "mine");
            fs::remove(folder + "/link.dat");
        }
    }
    EXPECT_FALSE(fs::exists(folder));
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
