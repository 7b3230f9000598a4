// The sidequest list from the folder listing, and a level's required medal.
#include "campaign/sidequests.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

// The names as the system lists them, so the expected order is the listing order.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (const dirent* e = d ? readdir(d) : nullptr)
        names.push_back(e->d_name);
    if (d) closedir(d);
    return names;
}

std::vector<std::string> listNames() {
    std::vector<std::string> names;
    for (const SidequestEntry& e : sqlist.items)
        names.push_back(e.name);
    return names;
}

TEST(Sidequests, OnlyNamesEndingInDatAreListedInListingOrder) {
    testEnterTempDir(true);
    const char* files[] = {"b.dat",    "a.dat",     "notes.txt", "x.dat.bak",
                           "a.data",   "a.dat.dat", ".dat",      "a.dat~",
                           "void.dat", "dat",       "moon.DAT",  "Red Giant.dat"};
    for (const char* f : files)
        testWriteFile(std::string("game/lvl/sq/") + f, "");
    fs::create_directory("game/lvl/sq/folder.dat"); // not tested for being a file
    const std::map<std::string, std::string> kept = {
        {"b.dat", "b"},       {"a.dat", "a"},           {".dat", ""},
        {"void.dat", "void"}, {"folder.dat", "folder"}, {"Red Giant.dat", "Red Giant"}};
    std::vector<std::string> want;
    for (const std::string& n : listing("game/lvl/sq"))
        if (kept.count(n)) want.push_back(kept.at(n));

    gameFreeSidequestList();
    gameLoadSidequestList();
    EXPECT_EQ(listNames(), want);
    EXPECT_EQ(sqlist.count, 6);
}

TEST(Sidequests, LoadingAppendsAndFreeingEmpties) {
    testEnterTempDir(true);
    testWriteFile("game/lvl/sq/moon.dat", "");
    gameLoadSidequestList();
    gameLoadSidequestList();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"moon", "moon"}));
    EXPECT_EQ(sqlist.count, 2);
    gameFreeSidequestList();
    EXPECT_EQ(sqlist.count, 0);
    EXPECT_TRUE(sqlist.items.empty());
}

TEST(Sidequests, AMissingFolderGivesAnEmptyListAndOneMessage) {
    testEnterTempDir(false);
    testing::internal::CaptureStderr();
    gameLoadSidequestList();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sqlist.count, 0);
    EXPECT_TRUE(sqlist.items.empty());
    EXPECT_NE(err.find("'game/lvl/sq'"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(Sidequests, DifficultyIsTheRequiredMedal) {
    testEnterTempDir(true);
    testWriteFile("game/lvl/sq/hard.dat",
                  ">/<\r\n[size]\r\nw=3\r\nh=1\r\n[complete]\r\nmedal=3\r\n");
    testWriteFile("game/lvl/sq/plain.dat", ">/<\r\n[size]\r\nw=3\r\nh=1\r\n");
    testWriteFile("game/lvl/sq/nokey.dat", "[complete]\r\nother=2\r\n");
    EXPECT_EQ(gameMapDifficulty("game/lvl/sq/hard.dat"), 3);
    EXPECT_EQ(gameMapDifficulty("game/lvl/sq/plain.dat"), 0);
    EXPECT_EQ(gameMapDifficulty("game/lvl/sq/nokey.dat"), 0);
    EXPECT_EQ(gameMapDifficulty("game/lvl/sq/missing.dat"), 0);
}

} // namespace
