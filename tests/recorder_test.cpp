// Runs noted while they are played: the race loop's recording replays in quorix-replay to the
// result line written with it, whatever the clock did before the run and whatever keys were held
// into it; the finish screen keeps the recording of a run that beats the kept one, beside the
// saves.
#include "campaign/mainmap.h"
#include "campaign/playedmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/notice.h"
#include "common/state.h"
#include "platform/binding.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "race/finish.h"
#include "race/level.h"
#include "race/recorder.h"
#include "race/scoring.h"
#include "race/sha256.h"
#include "shell/game.h"
#include "tests/fixtures/screens/screentest.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const std::string RACE = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/race/";
const std::string SCREENS = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/screens/game/";

// quorix-replay with the arguments, in the current directory.
TestToolRun replayTool(const std::string& args) {
    return testRunTool("quorix-replay", args);
}

struct LiveRun {
    const char* name;
    const char* level;
    double fuel;
    unsigned heldBefore; // keys down in the fuel menu's last frame
    std::vector<ReplayStep> keys;
    int state;
    long pauseUpdates; // updates of the pause screen among the recording's
};

const LiveRun LIVE_RUNS[] = {
    // B and Start held since the fuel menu: Start must not open the pause in the replay.
    {"held_into_the_run",
     "corridor",
     50,
     KEY_B | KEY_START,
     {{60, KEY_B | KEY_START}, {400, KEY_B}},
     STATE_FINISHED,
     0},
    // Paused in the countdown, in its last frame and twice after it, with B held into one pause;
    // neither the pauses nor the stretches between them last a multiple of three frames, the
    // period of the clock's 16/17/17 ms steps, so that every shift of the clock shows.
    {"pauses_everywhere",
     "box",
     30,
     0,
     {{60, 0},
      {1, KEY_START},
      {31, 0},
      {1, KEY_B},
      {73, 0},
      {1, KEY_START},
      {13, 0},
      {1, KEY_B},
      {19, KEY_B},
      {1, KEY_B | KEY_START},
      {51, KEY_B},
      {1, 0},
      {1, KEY_B},
      {31, KEY_B},
      {1, KEY_START},
      {5, 0},
      {1, KEY_X}},
     STATE_RUNNING,
     32 + 14 + 53 + 6},
    {"paused_then_finished",
     "corridor",
     50,
     KEY_B,
     {{135, 0}, {51, KEY_B}, {1, KEY_B | KEY_START}, {46, 0}, {1, KEY_B}, {400, KEY_B}},
     STATE_FINISHED,
     47},
    // Paused in the frame that touches the finish, and let go on with B.
    {"paused_on_the_finish",
     "corridor",
     50,
     0,
     {{135, 0}, {92, KEY_B}, {1, KEY_B | KEY_START}, {20, 0}, {1, KEY_B}},
     STATE_FINISHED,
     21},
    {"killed", "killer", 50, 0, {{135, 0}, {300, KEY_B}}, STATE_KILLED, 0},
};

void PrintTo(const LiveRun& r, std::ostream* os) {
    *os << r.name;
}

class Noted : public testing::TestWithParam<LiveRun> {
  protected:
    void SetUp() override {
        testOpenScreen(320, 240);
        testEnterTempDir(true);
    }
};

INSTANTIATE_TEST_SUITE_P(LiveRuns, Noted, testing::ValuesIn(LIVE_RUNS),
                         [](const testing::TestParamInfo<LiveRun>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(Noted, TheRecordingReplaysToTheLineWrittenWithIt) {
    const LiveRun& c = GetParam();
    const std::string level = RACE + c.level + ".dat";
    ASSERT_TRUE(gameLoadMap(level));
    game_mainrunning = 1;
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = c.fuel;
    // The game's clock has run through the menus: the run starts at no frame boundary of the
    // replay's.
    for (int i = 0; i < 7; i++)
        bindFrameWait();
    headlessQueueKeys(c.heldBefore);
    cntrlUpdate();
    for (const ReplayStep& s : c.keys)
        headlessQueueKeys(s.keys, s.frames);
    gameLevelLoop();
    headlessClearKeys();
    ASSERT_EQ(lvl.state, c.state);
    ASSERT_TRUE(recHeld());
    EXPECT_EQ(recLength() - long(game_levelframe), c.pauseUpdates);

    std::string error;
    ASSERT_TRUE(recWrite("run.rec", {"a run of " + std::string(c.name)}, error)) << error;
    const std::string line = recResultLine();
    const std::string text = testReadFile("run.rec");
    // The level's hash is that of its file with CR LF read as LF, as sha256sum gives it.
    std::string lf;
    for (char ch : testReadFile(level))
        if (ch != '\r') lf += ch;
    EXPECT_EQ(text.substr(0, text.find("\nfuel ") + 1),
              "# a run of " + std::string(c.name) + "\n# level-sha256: " + sha256Hex(lf) +
                  "\n# format: 1\n# physics: " + std::to_string(REPLAY_PHYSICS) +
                  "\n# result: " + line + "\n");

    const TestToolRun plain = replayTool("'" + level + "' run.rec");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, line + "\n");
    const TestToolRun verify = replayTool("--verify '" + level + "' run.rec");
    EXPECT_EQ(verify.out, line + "\n");
    EXPECT_EQ(verify.status, c.state == STATE_FINISHED ? 0 : 1) << verify.err;
    // On the same map with one setting changed it is refused before it is played; the run names
    // no map, so that may be another map as well.
    testWriteFile("edited.dat", testReadFile(level) + "[Editor]\r\neditable=1\r\n");
    const TestToolRun edited = replayTool("--verify edited.dat run.rec");
    EXPECT_EQ(edited.status, 1);
    EXPECT_EQ(edited.out, "");
    EXPECT_NE(edited.err.find("made for another map, or another version of this one"),
              std::string::npos)
        << edited.err;
    recClear();
}

// The whole game on the small test campaign: a finished run leaves its recording, a worse run
// leaves it alone, also as the first finish after a New Game.
class NotedGame : public testing::Test {
  protected:
    void SetUp() override {
        testOpenScreen(320, 240);
        testEnterTempDir(true);
        for (const char* f : {"lvl/ex.dat", "lvl/mm/main.dat", "lvl/mm/0.dat", "etc/tips.dat"})
            testWriteFile(std::string("game/") + f, testReadFile(SCREENS + f));
    }
    static void keys(std::initializer_list<unsigned> list) {
        for (unsigned k : list) {
            headlessQueueKeys(0, 2);
            headlessQueueKeys(k, 1);
        }
    }
    static void newGame() { keys({KEY_LEFT, KEY_B, KEY_LEFT, KEY_B, KEY_B, KEY_B}); }
    // Node 0 from the galactic map, fuel 50, B held from the fuel menu on for the frames given
    // after a wait, past the finish screen.
    static void playNode0(int wait) {
        keys({KEY_B, KEY_B});
        headlessQueueKeys(0, wait);
        headlessQueueKeys(KEY_B, 500);
        keys({KEY_B});
    }
    static void exitFromMenu() {
        keys({KEY_START});
        keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_B, KEY_LEFT, KEY_B});
        keys({KEY_B});
    }
};

TEST_F(NotedGame, AFinishedRunIsKeptAndAWorseOneLeavesItBeforeAndAfterANewGame) {
    newGame();
    playNode0(0);
    playNode0(200);    // the same run, later off the line: fewer points
    keys({KEY_START}); // to the main menu; New Game again
    newGame();
    playNode0(200); // the first finish of the fresh records, but no better than the kept run
    keys({KEY_START});
    exitFromMenu();
    game();
    EXPECT_EQ(headlessQueuedFrames(), 0);

    const std::string text = testReadFile("game/rec/mm/0.rec");
    ASSERT_NE(text, "");
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "# map: First Light (game/lvl/mm/0.dat)\n");
    EXPECT_NE(text.find("\n# date: 20"), std::string::npos) << text;
    // B held on from the fuel menu: the first run, not the second, which waited first.
    const size_t keysAt = text.find("\nfuel 50\n");
    ASSERT_NE(keysAt, std::string::npos) << text;
    const std::string first = text.substr(keysAt + 9, text.find('\n', keysAt + 9) - keysAt - 9);
    EXPECT_EQ(first.substr(first.find(' ')), " b") << text;
    const TestToolRun r = replayTool("--verify game/lvl/mm/0.dat game/rec/mm/0.rec");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 8), "state=4 ");
    const std::vector<std::string> claims = replayResultComments(text);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0] + "\n", r.out);
    EXPECT_EQ(recHeld(), 0);
}

// The finish screen on a run held by the recorder, in a scratch game/ with two nodes and two
// sidequests.
class KeptRun : public testing::Test {
  protected:
    void SetUp() override { testOpenScreen(320, 240); }
    void TearDown() override { finishWith(); }
    // A fresh folder and records, a finished run of three updates as the race loop notes them,
    // and the keys that leave the finish screen.
    static void startWith() {
        testEnterTempDir(true);
        mainmap.entries.assign(2, MainMapEntry{});
        mainmap.entries[1].name = "Red Giant";
        mainmap.count = 2;
        gameFreeSidequestList();
        sqlist.items = {{"a"}, {"moon"}};
        sqlist.count = 2;
        gameResetSav();
        game_gm_cselection = 0;
        game_mm_lastmap = 1;
        game_sq_lastmap = 1;
        lvl = Level{};
        lvl.coinCount = 2;
        lvl.timeMax = 60000;
        lvl.state = STATE_FINISHED;
        lvl.time = 30000;
        player = Player{};
        player.fuel = 50;
        player.coins = 2;
        game_levelframe = 0;
        recBegin();
        for (unsigned k : {0u, unsigned(KEY_B), unsigned(KEY_B | KEY_LEFT)}) {
            headlessQueueKeys(k);
            cntrlUpdate();
            game_levelframe += 1;
        }
        recEnd();
        headlessQueueKeys(0);
        headlessQueueKeys(KEY_B);
    }
    static void finishWith() {
        headlessClearKeys();
        recClear();
    }
    static int points() { return scoreRun(scoreInputOf(lvl, player)).totalResult; }
    // The total of the held run's result line, on the replay's clock (not the finish screen's).
    static int linePoints() {
        const std::string line = recResultLine();
        return std::atoi(line.c_str() + line.find(" points=") + 8);
    }
};

// A kept recording as the game writes one, claiming the total given, for the level hash and
// rules given.
std::string keptRun(int points, const std::string& sha256 = "",
                    const std::string& physics = std::to_string(REPLAY_PHYSICS)) {
    return (sha256.empty() ? "" : "# level-sha256: " + sha256 + "\n") +
           "# format: 1\n# physics: " + physics +
           "\n# result: state=4 frames=3 time=0 coins=2/2 whits=0 fuel=50.00 x=0.000 " +
           "y=0.000 points=" + std::to_string(points) +
           " medals=0,0,0,0 completed=0\nfuel 50\n3 b\n";
}

TEST_F(KeptRun, ARunReplacesTheKeptOneOnlyWhenItBeatsIt) {
    struct Case {
        const char* what;
        int selection;
        int bestBefore; // the record's best total before the run, -1 as after a new game
        int keptBy;     // the kept run's total less this run's
        const char* sha256;
        const char* physics;
        bool readable, replaced;
    };
    const std::string physics = std::to_string(REPLAY_PHYSICS);
    const Case cases[] = {
        {"none kept", 0, -1, 0, nullptr, nullptr, true, true},
        {"a worse one kept", 1, 100, -1, "", physics.c_str(), true, true},
        {"as good, after a new game", 0, -1, 0, "", physics.c_str(), true, false},
        {"a better one, after a new game", 1, -1, 1, "", physics.c_str(), true, false},
        {"a better one, the record lower", 0, 0, 500, "", physics.c_str(), true, false},
        {"a better one of another map", 0, -1, 500, "ab12", physics.c_str(), true, true},
        {"a better one of other rules", 1, -1, 500, "", "1", true, true},
        {"an unreadable one, a new best", 0, -1, 0, "", physics.c_str(), false, true},
        {"an unreadable one, no new best", 1, 0, 0, "", physics.c_str(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith();
        game_gm_cselection = c.selection;
        const std::string path = c.selection == 0 ? "game/rec/mm/1.rec" : "game/rec/sq/moon.rec";
        const int before = c.bestBefore == -1 ? -1 : points() + c.bestBefore;
        (c.selection == 0 ? sav.results[1] : sav2[1]).bestPoints = before;
        const std::string old = !c.sha256    ? ""
                                : c.readable ? keptRun(linePoints() + c.keptBy, c.sha256, c.physics)
                                             : "an older run\n";
        if (c.sha256) testWriteFile(path, old);
        testing::internal::CaptureStderr();
        gameMapFinishScreen();
        testing::internal::GetCapturedStderr();
        const std::string text = testReadFile(path);
        if (!c.replaced) {
            EXPECT_EQ(text, old);
        } else {
            const std::string name =
                c.selection == 0 ? "Red Giant (game/lvl/mm/1.dat)" : "moon (game/lvl/sq/moon.dat)";
            EXPECT_EQ(text.substr(0, text.find('\n') + 1), "# map: " + name + "\n");
            // A run on a level made in memory names no level hash.
            EXPECT_NE(text.find("\n# time on the clock it was played on: 30000 ms\n# format: 1\n"
                                "# physics: " +
                                physics + "\n# result: state=4 frames=3 time=0 coins=2/2 "),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("\nfuel 50\n1 -\n1 b\n1 left+b\n"), std::string::npos) << text;
        }
        EXPECT_EQ(fs::exists("game/rec/mm/0.rec") || fs::exists("game/rec/sq/a.rec"), false);
        EXPECT_EQ(recHeld(), 0) << "the finish screen is done with the run";
        finishWith();
    }
}

TEST_F(KeptRun, AFolderIsMadeAndFailedOrCancelledRunsKeepNothing) {
    for (int state : {STATE_RUNNING, STATE_KILLED, STATE_NOFUEL, STATE_CANCELLED}) {
        SCOPED_TRACE(state);
        startWith();
        lvl.state = state;
        gameMapFinishScreen();
        EXPECT_FALSE(fs::exists("game/rec"));
        finishWith();
    }
    startWith();
    gameMapFinishScreen();
    EXPECT_TRUE(fs::is_regular_file("game/rec/mm/1.rec"));
}

TEST_F(KeptRun, AFailedWriteIsShownAsAFailedSaveIsAndTheSaveStillMade) {
    for (const char* blocker : {"game/rec", "game/rec/mm", "game/rec/mm/1.rec/"}) {
        SCOPED_TRACE(blocker);
        startWith();
        // A file where a folder must be, or a folder where the file must be.
        std::string file = blocker;
        if (file.back() == '/') {
            file.pop_back();
            fs::create_directories(file);
            testWriteFile(file + "/x", "");
        } else {
            testWriteFile(file, "not a folder");
        }
        headlessClearKeys();
        headlessQueueKeys(0, NOTICE_READ_FRAMES);
        headlessQueueKeys(KEY_B); // the notice
        headlessQueueKeys(0);
        headlessQueueKeys(KEY_B); // the finish screen
        screentest::FrameKeeper frames;
        frames.keep({screentest::nextFrame()});
        testing::internal::CaptureStderr();
        gameMapFinishScreen();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(headlessQueuedFrames(), 0);
        EXPECT_NE(err.find("'game/rec/mm/1.rec' couldn't be written"), std::string::npos) << err;
        SDL_Surface* f = frames.at(*frames.wanted.begin());
        EXPECT_GT(screentest::centredRow(f, "Not saved!"), 43);
        EXPECT_GT(
            screentest::centredRow(f, gameNoticeLines("The recording of your best run couldn't be "
                                                      "saved.")[0]),
            43);
        EXPECT_NE(testReadFile("game/.sav").find("\n#1/30000/"), std::string::npos);
        finishWith();
    }
}

// Where no temporary file can be made beside it, a recording is not written over the old one in
// place, where a crash midway would leave the new start on the old end: the old run is kept and
// the player told, as of a failed save.
TEST_F(KeptRun, InAFolderThatCannotBeWrittenTheOldRecordingIsKept) {
    if (const char* why = testCannotApply(TestNeed::PosixFiles)) GTEST_SKIP() << why;
    startWith();
    const std::string old = "# an older run\nfuel 50\n" + std::string(160 * 1024, '#') + "\n";
    testWriteFile("game/rec/mm/1.rec", old);
    const int status = testAsPlayer([&old] {
        chmod("game/rec/mm", 0555);
        headlessClearKeys();
        headlessQueueKeys(0, NOTICE_READ_FRAMES);
        headlessQueueKeys(KEY_B); // the notice
        headlessQueueKeys(0);
        headlessQueueKeys(KEY_B); // the finish screen
        testing::internal::CaptureStderr();
        gameMapFinishScreen();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(headlessQueuedFrames(), 0);
        EXPECT_NE(err.find("'game/rec/mm/1.rec' couldn't be written: Permission denied (no "
                           "temporary file could be made beside it, the old file is kept)"),
                  std::string::npos)
            << err;
        EXPECT_TRUE(testReadFile("game/rec/mm/1.rec") == old) << "the old recording changed";
        EXPECT_FALSE(fs::exists("game/rec/mm/1.rec.tmp"));
        EXPECT_NE(testReadFile("game/.sav").find("\n#1/30000/"), std::string::npos);
    });
    ASSERT_NE(status, 2) << "the test could not run as a user other than root";
    EXPECT_EQ(status, 0);
    finishWith();
}

} // namespace
