// The two save files: exact bytes, reading back, damaged and foreign files, failed and
// interrupted saves, and merging a run into a record.
#include "campaign/mainmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "platform/headless.h"
#include "race/scoring.h"
#include "tests/support/testsupport.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const RESET = "0/-1/-1/-1/-1/-1/-1/-1/-1";

// A galactic map of nodes and a sidequest list with the given names, in a fresh game/ folder.
void setUp(int nodes, std::vector<std::string> sidequests) {
    testEnterTempDir(false);
    fs::create_directory("game");
    mainmap.entries.assign(size_t(nodes), MainMapEntry{});
    mainmap.count = nodes;
    gameFreeSidequestList();
    for (const std::string& n : sidequests)
        sqlist.items.push_back(SidequestEntry{n});
    sqlist.count = int(sqlist.items.size());
}

MapResult record(int completed, int time, int points, int crashes, int coins, int tm, int pm,
                 int cm, int com, const std::string& name = "") {
    MapResult r = gameResetResult(name);
    r.completed = completed, r.bestTime = time, r.bestPoints = points, r.bestCrashes = crashes;
    r.bestCoins = coins, r.timeMedal = tm, r.pointsMedal = pm, r.crashMedal = cm, r.coinMedal = com;
    return r;
}

void expectRecord(const MapResult& r, const MapResult& want) {
    EXPECT_EQ(r.name, want.name);
    EXPECT_EQ(r.completed, want.completed);
    EXPECT_EQ(r.bestTime, want.bestTime);
    EXPECT_EQ(r.bestPoints, want.bestPoints);
    EXPECT_EQ(r.bestCrashes, want.bestCrashes);
    EXPECT_EQ(r.bestCoins, want.bestCoins);
    EXPECT_EQ(r.timeMedal, want.timeMedal);
    EXPECT_EQ(r.pointsMedal, want.pointsMedal);
    EXPECT_EQ(r.crashMedal, want.crashMedal);
    EXPECT_EQ(r.coinMedal, want.coinMedal);
}

TEST(SaveFile, NewGameWritesResetRecordsByteForByte) {
    setUp(3, {"moon", "", "Red Giant"});
    gameResetSav();
    ASSERT_EQ(sav.results.size(), 3u);
    ASSERT_EQ(sav2.size(), 3u);
    EXPECT_EQ(sav2[2].name, "Red Giant");
    ASSERT_TRUE(gameSaveSav());
    const std::string node = std::string("#") + RESET + "\n";
    EXPECT_EQ(testReadFile("game/.sav"), "#0\n" + node + node + node);
    EXPECT_EQ(testReadFile("game/.sav2"),
              std::string("#moon/") + RESET + "\n#/" + RESET + "\n#Red Giant/" + RESET + "\n");

    // The desktop build writes through a text-mode stream.
    headlessSetTextMode(1);
    ASSERT_TRUE(gameSaveSav());
    EXPECT_EQ(testReadFile("game/.sav"),
              std::string("#0\r\n#") + RESET + "\r\n#" + RESET + "\r\n#" + RESET + "\r\n");
    EXPECT_EQ(testReadFile("game/.sav2").substr(0, 33), std::string("#moon/") + RESET + "\r\n");
}

TEST(SaveFile, EmptyMapAndListWriteOnlyTheFlag) {
    setUp(0, {});
    gameResetSav();
    sav.millionShown = 1;
    ASSERT_TRUE(gameSaveSav());
    EXPECT_EQ(testReadFile("game/.sav"), "#1\n");
    EXPECT_EQ(testReadFile("game/.sav2"), "");
}

TEST(SaveFile, ResultsSurviveAWriteAndARead) {
    for (int writeText = 0; writeText < 2; writeText++)
        for (int readText = 0; readText < 2; readText++) {
            SCOPED_TRACE(testing::Message() << "written in text mode " << writeText
                                            << ", read in text mode " << readText);
            setUp(2, {"moon", "sun"});
            gameResetSav();
            sav.millionShown = 1;
            sav.results[1] = record(1, 41230, 98000, 0, 12, 3, 2, 4, 4);
            sav2[0] = record(0, INT_MAX, INT_MIN, 7, 0, 1, 0, -1, 0, "moon");
            headlessSetTextMode(writeText);
            ASSERT_TRUE(gameSaveSav());
            gameResetSav();
            headlessSetTextMode(readText);
            gameLoadSav();
            EXPECT_EQ(sav.millionShown, 1);
            expectRecord(sav.results[0], gameResetResult());
            expectRecord(sav.results[1], record(1, 41230, 98000, 0, 12, 3, 2, 4, 4));
            expectRecord(sav2[0], record(0, INT_MAX, INT_MIN, 7, 0, 1, 0, -1, 0, "moon"));
            expectRecord(sav2[1], gameResetResult("sun"));
        }
}

TEST(SaveFile, ShortAndLongCampaignFiles) {
    setUp(3, {});
    testWriteFile("game/.sav", "#0\n#1/2/3/4/5/6/7/8/9\n");
    gameLoadSav();
    expectRecord(sav.results[0], record(1, 2, 3, 4, 5, 6, 7, 8, 9));
    expectRecord(sav.results[1], gameResetResult());
    expectRecord(sav.results[2], gameResetResult());

    // Lines beyond the map's nodes are ignored and gone after the next save.
    setUp(1, {});
    testWriteFile("game/.sav", "#0\n#1/2/3/4/5/6/7/8/9\n#1/1/1/1/1/1/1/1/1\n#1/1/1/1/1/1/1/1/1");
    gameLoadSav();
    expectRecord(sav.results[0], record(1, 2, 3, 4, 5, 6, 7, 8, 9));
    ASSERT_TRUE(gameSaveSav());
    EXPECT_EQ(testReadFile("game/.sav"), "#0\n#1/2/3/4/5/6/7/8/9\n");
}

TEST(SaveFile, SidequestLinesFollowTheirNames) {
    setUp(0, {"new", "moon", "sun", "Sun"});
    testWriteFile("game/.sav2", "#sun/1/1/1/1/1/1/1/1/1\n"
                                "#deleted/1/2/2/2/2/2/2/2/2\n"
                                "#moon/0/5/5/5/5/5/5/5/5\n"
                                "#sun/1/3/3/3/3/3/3/3/3\n");
    testWriteFile("game/.sav", "#0\n");
    gameLoadSav();
    expectRecord(sav2[0], gameResetResult("new"));
    expectRecord(sav2[1], record(0, 5, 5, 5, 5, 5, 5, 5, 5, "moon"));
    // The later of two lines wins; names are case-sensitive.
    expectRecord(sav2[2], record(1, 3, 3, 3, 3, 3, 3, 3, 3, "sun"));
    expectRecord(sav2[3], gameResetResult("Sun"));

    // The deleted sidequest's line vanishes at the next write; the list order rules the file.
    ASSERT_TRUE(gameSaveSav());
    EXPECT_EQ(testReadFile("game/.sav2"), std::string("#new/") + RESET +
                                              "\n#moon/0/5/5/5/5/5/5/5/5\n#sun/1/3/3/3/3/3/3/3/3\n"
                                              "#Sun/" +
                                              RESET + "\n");

    // A renamed file is a new sidequest: its old results stay behind with the old name.
    gameFreeSidequestList();
    sqlist.items = {{"moon2"}, {"sun"}};
    sqlist.count = 2;
    gameLoadSav();
    expectRecord(sav2[0], gameResetResult("moon2"));
    expectRecord(sav2[1], record(1, 3, 3, 3, 3, 3, 3, 3, 3, "sun"));
}

TEST(SaveFile, DamagedLines) {
    struct Case {
        const char* what;
        const char* sav;
        const char* sav2;
        MapResult node0, node1, moon;
    };
    const MapResult fresh = gameResetResult(), moonFresh = gameResetResult("moon");
    const MapResult moonRead = record(1, 1, 1, 1, 1, 1, 1, 1, 1, "moon");
    const Case cases[] = {
        {"first line without '#'", "0\n#1/1/1/1/1/1/1/1/1\n", "#moon/1/1/1/1/1/1/1/1/1\n", fresh,
         fresh, moonFresh},
        {"empty file", "", "#moon/1/1/1/1/1/1/1/1/1\n", fresh, fresh, moonFresh},
        {"node line without '#' ends the campaign lines only",
         "#0\n1/1/1/1/1/1/1/1/1\n#1/1/1/1/1/1/1/1/1\n", "#moon/1/1/1/1/1/1/1/1/1\n", fresh, fresh,
         moonRead},
        {"line with fewer than nine numbers", "#0\n#1/250/-7\n#1/1/1/1/1/1/1/1/1\n", "#moon/1/2\n",
         record(1, 250, -7, -1, -1, -1, -1, -1, -1), record(1, 1, 1, 1, 1, 1, 1, 1, 1),
         record(1, 2, -1, -1, -1, -1, -1, -1, -1, "moon")},
        {"numbers out of range are pinned",
         "#0\n#1/99999999999/-99999999999/2147483648/-2147483649/2147483647/0/0/0\n", "",
         record(1, INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, 0, 0), fresh, moonFresh},
        {"blanks, signs and text", "#0\n#  +1/x/ -3/4z/+/-/5 5/\t6/7\n", "",
         record(1, 0, -3, 4, 0, 0, 5, 6, 7), fresh, moonFresh},
        {"sidequest line without '/' ends the file", "#0\n", "#moon\n#moon/1/1/1/1/1/1/1/1/1\n",
         fresh, fresh, moonFresh},
        {"sidequest line without '#' ends the file", "#0\n",
         "moon/2/2/2/2/2/2/2/2/2\n#moon/1/1/1/1/1/1/1/1/1\n", fresh, fresh, moonFresh},
        {"text before the '#'", "junk#0\nxx#1/1/1/1/1/1/1/1/1\n", "--#moon/1/1/1/1/1/1/1/1/1\n",
         record(1, 1, 1, 1, 1, 1, 1, 1, 1), fresh, moonRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUp(2, {"moon"});
        testWriteFile("game/.sav", c.sav);
        testWriteFile("game/.sav2", c.sav2);
        gameLoadSav();
        expectRecord(sav.results[0], c.node0);
        expectRecord(sav.results[1], c.node1);
        expectRecord(sav2[0], c.moon);
    }
}

TEST(SaveFile, MillionFlagAndMissingFiles) {
    setUp(1, {"moon"});
    testWriteFile("game/.sav", "#1\n#1/1/1/1/1/1/1/1/1\n");
    gameLoadSav();
    EXPECT_EQ(sav.millionShown, 1);
    expectRecord(sav.results[0], record(1, 1, 1, 1, 1, 1, 1, 1, 1));
    expectRecord(sav2[0], gameResetResult("moon"));

    // Without "game/.sav" the load is a reset, also of the records held before.
    fs::remove("game/.sav");
    testWriteFile("game/.sav2", "#moon/1/1/1/1/1/1/1/1/1\n");
    gameLoadSav();
    EXPECT_EQ(sav.millionShown, 0);
    expectRecord(sav.results[0], gameResetResult());
    expectRecord(sav2[0], gameResetResult("moon"));
}

// A disk that takes at most limit bytes per file, as a full one would: no write can succeed, not
// even as root, and nothing falls back to writing in place. The save files are made longer than
// the messages, which go into a captured file of their own.
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit now = old;
        now.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

TEST(SaveFile, AFailedSaveIsReportedAndKeepsTheOldFiles) {
    if (const char* why = testCannotApply(TestNeed::PosixFiles)) GTEST_SKIP() << why;
    std::vector<std::string> names;
    for (int i = 0; i < 100; i++)
        names.push_back("moon" + std::to_string(i));
    setUp(200, names);
    headlessSetTextMode(0);
    gameResetSav();
    ASSERT_TRUE(gameSaveSav());
    const std::string oldSav = testReadFile("game/.sav"), oldSav2 = testReadFile("game/.sav2");
    ASSERT_GT(oldSav.size(), oldSav2.size() + 1000);
    ASSERT_GT(oldSav2.size(), 2000u);
    sav.results[0] = record(1, 1, 1, 1, 1, 1, 1, 1, 1);
    sav2[0].completed = 1;
    std::string problem;
    testing::internal::CaptureStderr();
    {
        FileSizeLimit full(1000);
        EXPECT_FALSE(gameSaveSav(&problem));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'game/.sav'"), std::string::npos) << err;
    EXPECT_NE(err.find("'game/.sav2'"), std::string::npos) << err;
    EXPECT_NE(err.find("temporary copy"), std::string::npos) << err;
    // The player is told of the first file that failed, and why.
    EXPECT_EQ(problem.find("'game/.sav': File too large"), 0u) << problem;
    EXPECT_EQ(testReadFile("game/.sav"), oldSav);
    EXPECT_EQ(testReadFile("game/.sav2"), oldSav2);
    EXPECT_FALSE(fs::exists("game/.sav.tmp"));

    // One file failing does not keep the other from being saved.
    testing::internal::CaptureStderr();
    {
        FileSizeLimit full(oldSav2.size() + 500);
        EXPECT_FALSE(gameSaveSav());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testReadFile("game/.sav"), oldSav);
    EXPECT_EQ(testReadFile("game/.sav2").substr(0, 16), "#moon0/1/-1/-1/-");
    EXPECT_EQ(testReadFile("game/.sav2").size(), oldSav2.size());

    // No game/ folder at all.
    fs::remove_all("game");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gameSaveSav());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("couldn't be written"),
              std::string::npos);
}

TEST(SaveFile, ASaveInterruptedBeforeTheRenameLeavesTheOldFile) {
    setUp(1, {"moon"});
    gameResetSav();
    sav.results[0] = record(1, 1, 1, 1, 1, 1, 1, 1, 1);
    ASSERT_TRUE(gameSaveSav());
    // What a crash leaves behind after the new contents reached the temporary file.
    testWriteFile("game/.sav.tmp", "#0\n#0/9/9/9/9/9/9/9/9\n");
    testWriteFile("game/.sav2.tmp", "#moon/1/9/9/9");
    gameLoadSav();
    expectRecord(sav.results[0], record(1, 1, 1, 1, 1, 1, 1, 1, 1));
    expectRecord(sav2[0], gameResetResult("moon"));
    // The next save goes through in spite of the leftovers, and removes them.
    sav.results[0].bestTime = 2;
    ASSERT_TRUE(gameSaveSav());
    EXPECT_FALSE(fs::exists("game/.sav.tmp"));
    EXPECT_FALSE(fs::exists("game/.sav2.tmp"));
    gameLoadSav();
    EXPECT_EQ(sav.results[0].bestTime, 2);
}

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Saves where a plain in-place write and the atomic replacement used to differ: behind links, in
// a folder the player may not write to, and of files with modes of their own. Each runs as a
// player (root ignores file modes) over the files of a first save.
struct PlayerCase {
    const char* name;
    void (*arrange)();
    bool saved;         // gameSaveSav succeeds
    std::string savAt;  // where the campaign file's bytes end up
    std::string sav2At; // where the sidequest file's bytes end up
    mode_t savMode;     // mode of the campaign file afterwards
    bool savNew;        // the campaign file holds the new results
    const char* said;   // part of the message when not saved
    bool savLink;       // "game/.sav" is still a symbolic link afterwards
};

const std::string NEW_SAV = std::string("#0\n#1/5/5/5/5/1/1/1/1\n");
const std::string NEW_SAV2 = std::string("#moon/1/-1/-1/-1/-1/-1/-1/-1/-1\n");

void linkToCard() {
    fs::create_directory("card");
    fs::rename("game/.sav", "card/quorix.sav");
    fs::create_symlink("../card/quorix.sav", "game/.sav");
    // An absolute link to a file that is not there yet.
    fs::remove("game/.sav2");
    fs::create_symlink(fs::absolute("card/quorix.sav2"), "game/.sav2");
    chmod("card/quorix.sav", 0640);
}

const PlayerCase PLAYER_CASES[] = {
    {"ThroughLinksToTheirTargets", linkToCard, true, "card/quorix.sav", "card/quorix.sav2", 0640,
     true, "", true},
    {"InPlaceInAFolderThatCannotBeWritten", [] { chmod("game", 0555); }, true, "game/.sav",
     "game/.sav2", 0644, true, "", false},
    {"NotAtAllWhereNoFileCanBeMade",
     [] {
         fs::remove("game/.sav");
         fs::remove("game/.sav2");
         chmod("game", 0555);
     },
     false, "", "", 0, false, "writing in place", false},
    {"ReadOnlyFileIsRefusedAndKeepsItsMode", [] { chmod("game/.sav", 0444); }, false, "game/.sav",
     "game/.sav2", 0444, false, "Permission denied (the file may not be written", false},
    {"ModesAreKept",
     [] {
         chmod("game/.sav", 0600);
         chmod("game/.sav2", 0604);
     },
     true, "game/.sav", "game/.sav2", 0600, true, "", false},
    {"LinksInACircleAreRefused",
     [] {
         fs::remove("game/.sav");
         fs::create_symlink(".sav.loop", "game/.sav");
         fs::create_symlink(".sav", "game/.sav.loop");
     },
     false, "", "", 0, false, "Too many levels of symbolic links (following its links)", true},
    {"StaleTemporaryFilesGo",
     [] {
         testWriteFile("game/.sav.tmp", "#0\n#9");
         chmod("game/.sav.tmp", 0444);
         fs::create_symlink("elsewhere", "game/.sav2.tmp");
     },
     true, "game/.sav", "game/.sav2", 0644, true, "", false},
};

void PrintTo(const PlayerCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveAsPlayer : public testing::TestWithParam<PlayerCase> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, SaveAsPlayer, testing::ValuesIn(PLAYER_CASES),
                         [](const testing::TestParamInfo<PlayerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(SaveAsPlayer, BehavesAsAPlainWriteWouldWhereTheReplacementCannot) {
    if (const char* why = testCannotApply(TestNeed::PosixFiles)) GTEST_SKIP() << why;
    const PlayerCase& c = GetParam();
    setUp(1, {"moon"});
    headlessSetTextMode(0);
    umask(022);
    const int status = testAsPlayer([&c] {
        ASSERT_NE(geteuid(), 0u) << "root ignores file modes";
        gameResetSav();
        ASSERT_TRUE(gameSaveSav());
        const std::string oldSav = testReadFile("game/.sav");
        c.arrange();
        sav.results[0] = record(1, 5, 5, 5, 5, 1, 1, 1, 1);
        sav2[0].completed = 1;
        std::string problem;
        testing::internal::CaptureStderr();
        const bool saved = gameSaveSav(&problem);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(saved, c.saved) << err;
        if (c.saved) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        }
        if (!c.savAt.empty()) {
            EXPECT_EQ(testReadFile(c.savAt), c.savNew ? NEW_SAV : oldSav);
            EXPECT_EQ(modeOf(c.savAt), c.savMode);
            EXPECT_EQ(testReadFile(c.sav2At), NEW_SAV2);
        }
        // The links are still links, and nothing is left beside the files.
        EXPECT_EQ(fs::is_symlink("game/.sav"), c.savLink);
        for (const char* dir : {"game", "card"}) {
            if (!fs::exists(dir)) continue;
            for (const auto& entry : fs::directory_iterator(dir))
                EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
    });
    ASSERT_NE(status, 2)
        << "the test could not run as a user other than root in its scratch "
           "folder (setuid to nobody, or that user's access to the folder, failed)";
    EXPECT_EQ(status, 0);
}

TEST(SaveFile, SidequestIdIsTheFirstExactName) {
    setUp(0, {"moon", "Moon", "", "moon"});
    EXPECT_EQ(gameSidequestID("moon"), 0);
    EXPECT_EQ(gameSidequestID("Moon"), 1);
    EXPECT_EQ(gameSidequestID(""), 2);
    EXPECT_EQ(gameSidequestID("moo"), -1);
    EXPECT_EQ(gameSidequestID("moon "), -1);
}

ScoreResult run(int time, int coins, int whits, int points, int tm, int cm, int wm, int pm) {
    ScoreResult r{};
    r.timeResult = time, r.coinsResult = coins, r.whitsResult = whits, r.totalResult = points;
    r.timeMedal = tm, r.coinsMedal = cm, r.whitsMedal = wm, r.totalMedal = pm;
    return r;
}

TEST(Merge, FirstRunFillsEveryBestWithItsMedal) {
    MapResult r = gameResetResult();
    gameMergeResult(r, run(41000, 3, 7, 9000, 1, 2, 1, 2), 2);
    expectRecord(r, record(0, 41000, 9000, 7, 3, 1, 2, 1, 2));
    // Even a run worth nothing sets the bests of a map without any result.
    r = gameResetResult();
    gameMergeResult(r, run(90000, 0, 40, 0, 0, 0, 0, 0), 0);
    expectRecord(r, record(1, 90000, 0, 40, 0, 0, 0, 0, 0));
}

TEST(Merge, BetterReplacesValueAndMedalTogetherEqualOrWorseNothing) {
    // Medals stored from thresholds that have changed since: the better value brings its own.
    MapResult r = record(0, 40000, 9000, 5, 4, 3, 3, 3, 3);
    gameMergeResult(r, run(39999, 5, 4, 9001, 1, 1, 1, 1), 3);
    expectRecord(r, record(0, 39999, 9001, 4, 5, 1, 1, 1, 1));

    r = record(0, 40000, 9000, 5, 4, 1, 1, 1, 1);
    gameMergeResult(r, run(40000, 4, 5, 9000, 3, 3, 3, 3), 4);
    expectRecord(r, record(0, 40000, 9000, 5, 4, 1, 1, 1, 1));

    gameMergeResult(r, run(40001, 3, 6, 8999, 3, 3, 3, 3), 4);
    expectRecord(r, record(0, 40000, 9000, 5, 4, 1, 1, 1, 1));

    // Categories are independent: one run may improve only some of them.
    gameMergeResult(r, run(50000, 6, 9, 8000, 0, 3, 0, 0), 4);
    expectRecord(r, record(0, 40000, 9000, 5, 6, 1, 1, 1, 3));
}

TEST(Merge, CompletionIsSetByOneRunAndNeverTakenBack) {
    MapResult r = record(0, 40000, 9000, 5, 4, 3, 3, 3, 3);
    // The old bests reach gold, but no single run has yet.
    gameMergeResult(r, run(45000, 4, 5, 8000, 2, 3, 3, 3), 3);
    EXPECT_EQ(r.completed, 0);
    gameMergeResult(r, run(45000, 4, 5, 8000, 3, 4, 3, 3), 3);
    EXPECT_EQ(r.completed, 1);
    gameMergeResult(r, run(45000, 4, 5, 8000, 0, 0, 0, 0), 3);
    EXPECT_EQ(r.completed, 1);
}

} // namespace
