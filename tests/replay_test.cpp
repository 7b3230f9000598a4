// quorix-replay on the small levels and recordings of tests/fixtures/race: exact result lines,
// the same line on every run, with either file rule and at either screen size.
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/sha256.h"
#include "tests/support/testsupport.h"
#include "tools/replay/pack.h"
#include "tools/replay/replay.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sys/wait.h>

namespace {

const std::string FIXTURES = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/race/";

// quorix-replay with the arguments, in the current directory.
TestToolRun replay(const std::string& args) {
    return testRunTool("quorix-replay", args);
}

std::string fixture(const std::string& name) {
    return "'" + FIXTURES + name + "'";
}

// The level hash a recording of the fixture level names.
std::string levelHash(const std::string& name) {
    std::string lf;
    for (char c : testReadFile(FIXTURES + name))
        if (c != '\r') lf += c;
    return sha256Hex(lf);
}

struct Case {
    const char* level;
    const char* recording;
    const char* line;
};

const Case CASES[] = {
    {"corridor", "corridor-win",
     "state=4 frames=228 time=1550 coins=3/3 whits=0 fuel=49.07 x=234.484 y=36.000"
     " points=27150 medals=3,4,4,3 completed=1"},
    {"bend", "bend-win",
     "state=4 frames=213 time=1300 coins=0/0 whits=0 fuel=59.38 x=49.616 y=52.171"
     " points=7000 medals=0,4,4,3 completed=1"},
    {"box", "box-hits",
     "state=0 frames=437 time=5033 coins=1/1 whits=4 fuel=28.40 x=92.738 y=57.062 unfinished=1"
     " points=0 medals=0,0,0,0 completed=0"},
    // 81 frames after the countdown: the two paused seconds are not in the time.
    {"box", "box-pause",
     "state=0 frames=216 time=1350 coins=1/1 whits=1 fuel=29.39 x=106.337 y=60.000 unfinished=1"
     " points=0 medals=0,0,0,0 completed=0"},
    {"box", "box-quit",
     "state=0 frames=156 time=350 coins=0/1 whits=0 fuel=29.80 x=49.051 y=60.000"
     " points=0 medals=0,0,0,0 completed=0"},
    {"box", "box-pause-runout",
     "state=0 frames=156 time=350 coins=0/1 whits=0 fuel=29.80 x=49.051 y=60.000 unfinished=1"
     " points=0 medals=0,0,0,0 completed=0"},
    {"killer", "killer",
     "state=2 frames=200 time=1083 coins=0/0 whits=0 fuel=49.35 x=88.331 y=36.000"
     " points=0 medals=0,0,0,0 completed=0"},
    {"corridor", "corridor-dry",
     "state=3 frames=138 time=50 coins=0/3 whits=0 fuel=0.00 x=36.474 y=36.000"
     " points=0 medals=0,0,0,0 completed=0"},
};

class Replay : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override { testEnterTempDir(true); }
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.recording;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Recordings, Replay, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.recording;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST_P(Replay, ExactLineEveryTimeWithEitherRuleAndScreen) {
    const Case& c = GetParam();
    const std::string args =
        fixture(std::string(c.level) + ".dat") + " " + fixture(std::string(c.recording) + ".rec");
    const std::string want = std::string(c.line) + "\n";
    for (const char* extra : {"", "", " --text-mode", " --screen 1024x768", " --screen 320x240"}) {
        TestToolRun r = replay(args + extra);
        EXPECT_EQ(r.status, 0) << extra << "\n" << r.err;
        EXPECT_EQ(r.out, want) << extra;
    }
}

TEST(ReplayTool, SavesTheScreenOfAFrame) {
    testEnterTempDir(true);
    for (const char* size : {"320x240", "1024x768"}) {
        TestToolRun r = replay(fixture("corridor.dat") + " " + fixture("corridor-win.rec") +
                               " --screen " + size + " --shot 150 shot.bmp");
        EXPECT_EQ(r.status, 0);
        SDL_Surface* shot = SDL_LoadBMP("shot.bmp");
        ASSERT_NE(shot, nullptr) << size;
        EXPECT_EQ(std::to_string(shot->w) + "x" + std::to_string(shot->h), size);
        SDL_FreeSurface(shot);
        std::remove("shot.bmp");
    }
    // A frame the run never reaches: no picture, a note, the line all the same.
    TestToolRun r = replay(fixture("corridor.dat") + " " + fixture("corridor-win.rec") +
                           " --shot 5000 late.bmp");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(testReadFile("late.bmp"), "");
    EXPECT_NE(r.err.find("no shot"), std::string::npos);
    EXPECT_EQ(r.out.substr(0, 8), "state=4 ");
}

TEST(ReplayTool, RefusedLevelIsNotRun) {
    testEnterTempDir(true);
    using namespace std::string_literals;
    testWriteFile("bad.dat", "R\0>\r\n[size]\r\nw=2\r\nh=1\r\n"s);
    testWriteFile("huge.dat", ">\r\n[size]\r\nw=5000\r\nh=5000\r\n");
    for (const char* level : {"bad.dat", "huge.dat", "missing.dat"}) {
        TestToolRun r = replay(std::string(level) + " " + fixture("corridor-win.rec"));
        EXPECT_EQ(r.status, 1) << level;
        EXPECT_EQ(r.out, "") << level;
        EXPECT_NE(r.err.find(std::string("'") + level + "'"), std::string::npos) << r.err;
    }
}

TEST(ReplayTool, BadRecordingsAndArguments) {
    testEnterTempDir(true);
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bads[] = {
        {"10 b\n", "line 1"},
        {"fuel lots\n", "line 1"},
        {"fuel nan\n", "line 1"},
        {"fuel 100.5\n", "line 1: the fuel must be 0 to 100"},
        {"fuel 0x10\n", "line 1: the first line must be 'fuel F' with a decimal number"},
        {"fuel inf\n", "line 1"},
        {"# format: 2\nfuel 50\n", "line 1: format '2' is not one this reader knows"},
        {"# physics: 1\n# physics: 1\nfuel 50\n", "line 2: a second '# physics: ' line"},
        {"fuel 50\n|>\n", "line 2: a line of a pack's map"},
        {"# quorix-pack: 1\n# level: a.dat\n|>\nfuel 50\n", "'bad.rec' is damaged"},
        {"# fuel first\nfuel 50\n10 b+jump\n", "line 3: unknown keys 'b+jump'"},
        {"fuel 50\nten b\n", "line 2"},
        {"fuel 50\n-3 b\n", "line 2"},
        {"fuel 50\n10 b x\n", "line 2"},
        {"fuel 50\n2000000000 -\n2000000000 -\n", "line 2"},
        {"", "no 'fuel F' line"},
    };
    for (const Bad& b : bads) {
        testWriteFile("bad.rec", b.text);
        TestToolRun r = replay(fixture("corridor.dat") + " bad.rec");
        EXPECT_EQ(r.status, 2) << b.text;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(b.message), std::string::npos) << b.text << r.err;
    }
    // A damaged file is named at once, not held, and quoted only in part: one line of 10 MB, a
    // file past the cap of ten hours of keys (sparse: it takes no room on disk).
    testWriteFile("long.rec", "fuel 50\n" + std::string(10 << 20, '7') + " b\n");
    FILE* big = std::fopen("big.rec", "wb");
    ASSERT_NE(big, nullptr);
    std::fputs("fuel 50\n", big);
    ASSERT_EQ(std::fseek(big, 200L << 20, SEEK_SET), 0);
    std::fputs("1 b\n", big);
    std::fclose(big);
    const struct {
        const char* file;
        const char* message;
    } huge[] = {{"long.rec", "line 2: longer than 4096 characters: '777777"},
                {"big.rec", "big.rec: it is larger than the 134968576 bytes of ten hours"}};
    for (const auto& c : huge) {
        TestToolRun r = replay(fixture("corridor.dat") + " " + c.file);
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 300u) << c.file;
    }
    std::remove("long.rec");
    std::remove("big.rec");
    for (const char* args :
         {"", "only-one", "a b c", "--watch only-one", "a b --screen 0x10", "a b --shot 3", "a b --bogus",
          "a b --watch --verify", "--verify a b --ghost c", "--pack a b", "--stamp a"}) {
        TestToolRun r = replay(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage"), std::string::npos) << args;
    }
    // Comments, blank lines, CR LF line ends and zero-frame steps are fine.
    testWriteFile("ok.rec", "# a comment\r\n\r\nfuel 50\r\n135 -\r\n0 left\r\n400 b\r\n");
    TestToolRun r = replay(fixture("corridor.dat") + " ok.rec");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(CASES[0].line) + "\n");
}

TEST(ReplayTool, VerifyAcceptsOnlyAFinishedRunThatReplaysToItsOwnLine) {
    testEnterTempDir(true);
    const std::string win = testReadFile(FIXTURES + "corridor-win.rec");
    const std::string line = CASES[0].line;
    const std::string claim = "# result: " + line + "\n";
    std::string crlf;
    for (char c : claim + win)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string edited = win;
    edited.replace(edited.find("135 -"), 5, "136 -");
    std::string claimEdited = claim;
    claimEdited.replace(claimEdited.find("whits=0"), 7, "whits=1");
    struct Check {
        std::string text;
        int status;
        const char* message;
        std::string out; // the line of the run replayed
    };
    const Check checks[] = {
        {"# map: a corridor\n" + claim + win, 0, "", line + "\n"},
        {crlf, 0, "", line + "\n"},
        {claim + edited, 1, "does not replay to its result line",
         "state=4 frames=229 time=1567 coins=3/3 whits=0 fuel=49.07 x=234.484 y=36.000"
         " points=27116 medals=3,4,4,3 completed=1\n"},
        {claimEdited + win, 1, "does not replay to its result line", line + "\n"},
        // Without a claim there is nothing to edit but the keys: the line it replays to is its
        // result.
        {win, 0, "has no '# result: ' line: it finishes the map", line + "\n"},
        {claim + claim + win, 1, "more than one", line + "\n"},
        {"fuel 120\n" + claim, 2, "the fuel must be 0 to 100", ""},
        // Stamped for this map it verifies; for another version of it, it is not played.
        {"# level-sha256: " + levelHash("corridor.dat") + "\n# format: 1\n# physics: " + std::to_string(REPLAY_PHYSICS) +
             "\n" + claim + win,
         0, "", line + "\n"},
        {"# level-sha256: " + levelHash("bend.dat") + "\n" + claim + win, 1,
         "was made for another map, or another version of this one", ""},
        // Another version of the rules is named, whether or not the run still holds.
        {"# physics: 0\n" + claim + win, 0, "recorded under physics version 0", line + "\n"},
        {"# physics: 0\n" + claimEdited + win, 1, "recorded under physics version 0", line + "\n"},
    };
    for (const Check& c : checks) {
        testWriteFile("shared.rec", c.text);
        TestToolRun r = replay("--verify " + fixture("corridor.dat") + " shared.rec");
        EXPECT_EQ(r.status, c.status) << c.text << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << r.err;
        if (c.status == 0 && c.text.find("physics") == std::string::npos) {
            EXPECT_EQ(r.err.find("physics"), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.out, c.out) << c.text;
    }
    // A run that replays to its line but does not finish the map proves nothing.
    testWriteFile("quit.rec", "# result: " + std::string(CASES[4].line) + "\n" +
                                  testReadFile(FIXTURES + "box-quit.rec"));
    TestToolRun r = replay("--verify " + fixture("box.dat") + " quit.rec");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("does not finish the map"), std::string::npos) << r.err;
}

TEST(ReplayTool, WatchingPlaysTheSameRunInRealTime) {
    testEnterTempDir(true);
    // The window opens on the dummy driver here; without one SDL would pick a real display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TestToolRun r = replay(fixture("bend.dat") + " " + fixture("bend-win.rec") + " --watch");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(CASES[1].line) + "\n");
    for (const char* other : {" --verify", " --shot 5 a.bmp"}) {
        r = replay(fixture("bend.dat") + " " + fixture("bend-win.rec") + " --watch" + other);
        EXPECT_EQ(r.status, 2) << other;
        EXPECT_NE(r.err.find("usage"), std::string::npos) << other;
    }
}

// Without a display SDL would fall back to drawing into the terminal; a run to be watched says
// instead that there is nothing to watch it on.
TEST(ReplayTool, WatchingWithoutADisplaySaysSo) {
    if (const char* why = testCannotApply(TestNeed::PosixShell)) GTEST_SKIP() << why;
    testEnterTempDir(true);
    const std::string cmd = "env -u SDL_VIDEODRIVER -u DISPLAY SDL_AUDIODRIVER=dummy " +
                            testToolCommand("quorix-replay") + " " + fixture("bend.dat") + " " +
                            fixture("bend-win.rec") + " --watch </dev/null >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(testReadFile("out.txt"), "");
    EXPECT_NE(testReadFile("err.txt").find("No display was found"), std::string::npos)
        << testReadFile("err.txt");
}

namespace {

// A watcher's presses, tick by tick: each key is down for the one tick it is listed at.
struct WatchScript {
    std::map<long, unsigned> presses;
    long tick = 0;
    std::vector<std::pair<long, std::string>> titles; // tick, title
    // The last frame stays until a key: A is pressed this many ticks after the title says so.
    long waitAtEnd = 0;
    long endShown = -1; // the tick it said so
    SDL_Surface* endFrame = nullptr; // the last frame shown meanwhile
    ~WatchScript() {
        headlessSetFrameHook(nullptr);
        if (endFrame) SDL_FreeSurface(endFrame);
    }
    // Puts the last frame shown at the end on the screen, for a look at it.
    void showEndFrame() {
        ASSERT_NE(endFrame, nullptr);
        SDL_BlitSurface(endFrame, nullptr, gfx_screen, nullptr);
    }
    WatchOptions options() {
        WatchOptions o;
        o.keys = [this] {
            if (endShown >= 0 && !endFrame)
                headlessSetFrameHook([this](long) {
                    if (endFrame) SDL_FreeSurface(endFrame);
                    endFrame = SDL_ConvertSurface(gfx_screen, gfx_screen->format, SDL_SWSURFACE);
                });
            WatchKeys k;
            auto at = presses.find(tick++);
            if (at != presses.end()) k.mask = at->second;
            if (endShown >= 0 && tick - 1 >= endShown + waitAtEnd) k.mask = KEY_A;
            return k;
        };
        o.title = [this](const std::string& t) {
            titles.push_back({tick - 1, t});
            if (t.find("press a key") != std::string::npos) endShown = tick;
        };
        return o;
    }
    // The frame and the speed a title names.
    static long frame(const std::string& title) {
        return std::atol(title.c_str() + title.find(" frame ") + 7);
    }
};

class Watching : public testing::Test {
  protected:
    void SetUp() override {
        testOpenScreen(320, 240);
        testEnterTempDir(true);
        ASSERT_TRUE(gameLoadMap(FIXTURES + "corridor.dat"));
        std::string error;
        ASSERT_TRUE(replayReadFile(FIXTURES + "corridor-win.rec", run, error)) << error;
    }
    Recording run;
};

} // namespace

// Paused, stepped, sped up and down (no further than the ends), started again: the run watched to
// its end gives the very line of the headless replay, and the title says what the watcher did.
TEST_F(Watching, PauseStepSpeedAndRestartKeepTheRunsLine) {
    WatchScript script;
    script.presses = {{20, KEY_START}, {30, KEY_R},     {31, 0},      {32, KEY_R},  {40, KEY_L},
                      {41, 0},         {42, KEY_L},     {43, 0},      {44, KEY_L},  {50, KEY_START},
                      {70, KEY_Y},     {71, 0},         {72, KEY_Y},  {73, 0},      {74, KEY_Y},
                      {75, 0},         {76, KEY_Y},     {77, 0},      {78, KEY_Y},  {79, 0},
                      {80, KEY_Y},     {90, KEY_SELECT}, {95, KEY_Y}, {96, 0}};
    const ReplayResult watched = replayWatch(run, script.options());
    EXPECT_EQ(replayFormatLine(watched), CASES[0].line);

    ASSERT_FALSE(script.titles.empty());
    std::map<long, std::string> at; // the title in force at each tick
    for (const auto& [tick, title] : script.titles)
        at[tick] = title;
    auto titleAt = [&](long tick) { return std::prev(at.upper_bound(tick))->second; };
    EXPECT_NE(titleAt(19).find("  x1  "), std::string::npos) << titleAt(19);
    // Paused at 20: the frame stands until each step, which moves it by one.
    const long paused = WatchScript::frame(titleAt(20));
    EXPECT_NE(titleAt(29).find("paused"), std::string::npos);
    EXPECT_EQ(WatchScript::frame(titleAt(29)), paused);
    EXPECT_EQ(WatchScript::frame(titleAt(30)), paused + 1);
    EXPECT_EQ(WatchScript::frame(titleAt(39)), paused + 2);
    // Three presses of L from x1 stop at x1/4; going on at 50, x1/4 moves a frame every 4 ticks.
    EXPECT_NE(titleAt(44).find("  x1/4  "), std::string::npos) << titleAt(44);
    EXPECT_EQ(WatchScript::frame(titleAt(69)) - WatchScript::frame(titleAt(50)), 5);
    // Six presses of Y from x1/4 stop at x8, and it moves eight frames a tick.
    EXPECT_NE(titleAt(80).find("  x8  "), std::string::npos) << titleAt(80);
    EXPECT_EQ(WatchScript::frame(titleAt(82)) - WatchScript::frame(titleAt(81)), 8);
    // Select starts the run again from its first frame, at the speed chosen.
    EXPECT_LT(WatchScript::frame(titleAt(90)), 9);
    EXPECT_NE(titleAt(90).find(" 0.000 s "), std::string::npos) << titleAt(90);
}

// The pause screen the player opened in the run shows as it did, and the run goes on after it.
TEST_F(Watching, APauseInTheRunPlaysAsRecorded) {
    ASSERT_TRUE(gameLoadMap(FIXTURES + "box.dat"));
    std::string error;
    ASSERT_TRUE(replayReadFile(FIXTURES + "box-pause.rec", run, error)) << error;
    WatchScript script;
    script.presses = {{1, KEY_Y}, {3, KEY_Y}, {5, KEY_Y}};
    EXPECT_EQ(replayFormatLine(replayWatch(run, script.options())), CASES[3].line);
}

TEST_F(Watching, XLeavesAnUnfinishedRun) {
    WatchScript script;
    // Tick 0 is the look at the keys before the first frame.
    script.presses = {{31, KEY_X}};
    const ReplayResult left = replayWatch(run, script.options());
    EXPECT_EQ(left.unfinished, 1);
    EXPECT_EQ(left.frames, 30);
}

// A run watched to its end stays on its last frame, saying how it ended (beside the ghost's
// finish, who was first), until a key; one left early ends at once.
TEST_F(Watching, TheLastFrameStaysUntilAKey) {
    WatchScript script;
    script.waitAtEnd = 40;
    const ReplayResult watched = replayWatch(run, script.options());
    EXPECT_EQ(replayFormatLine(watched), CASES[0].line);
    ASSERT_GE(script.endShown, 0) << "no end shown";
    EXPECT_EQ(script.tick, script.endShown + 41);
    EXPECT_EQ(script.titles.back().second, "Quorix! replay  run: finished in 1.550 s  press a key");
    // The frame shown meanwhile is the last one, with its finish written over it.
    script.showEndFrame();
    testExpectText("run: finished in 1.550 s", 160 - 4 * 24, 110);
    testExpectText("press a key", 160 - 4 * 11, 122);

    std::string late = testReadFile(FIXTURES + "corridor-win.rec");
    late.replace(late.find("135 -"), 5, "140 -");
    Recording ghostRun;
    std::string error;
    ASSERT_TRUE(replayParse(late, ghostRun, error)) << error;
    const ReplayTrace ghost = replayTraceOf(ghostRun);
    WatchScript raced;
    raced.waitAtEnd = 2;
    raced.presses = {{1, KEY_Y}, {2, 0}, {3, KEY_Y}, {4, 0}, {5, KEY_Y}};
    WatchOptions o = raced.options();
    o.ghost = &ghost;
    EXPECT_EQ(replayFormatLine(replayWatch(run, o)), CASES[0].line);
    EXPECT_EQ(raced.titles.back().second,
              "Quorix! replay  finish: 1.550 s, ghost 1.633 s, -0.083 s: the run finished first"
              "  press a key");
    raced.showEndFrame();
    testExpectText("the run was first by 0.083 s", 160 - 4 * 28, 122);
}

// The ghost: its ship drawn translucent where its run was, the camera on the run played; the
// coins both took with their time differences; refused on another map.
TEST(ReplayTool, GhostIsASecondTranslucentShipAndItsCoinsAreCompared) {
    testEnterTempDir(true);
    const std::string args = fixture("corridor.dat") + " " + fixture("corridor-win.rec");
    TestToolRun alone = replay(args + " --screen 1024x768 --shot 200 alone.bmp");
    TestToolRun ghosted = replay(args + " --ghost " + fixture("corridor-dry.rec") +
                                 " --screen 1024x768 --shot 200 ghost.bmp");
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_EQ(ghosted.status, 0) << ghosted.err;
    // The run is the same run; the dry ghost took no coin, so no coin line, and it never
    // finishes.
    EXPECT_EQ(ghosted.out, alone.out + "finish: 1.550 s, ghost not finished: only the run finished\n");
    SDL_Surface* a = SDL_LoadBMP("alone.bmp");
    SDL_Surface* g = SDL_LoadBMP("ghost.bmp");
    ASSERT_TRUE(a && g);
    ASSERT_EQ(a->w, g->w);
    // Every pixel that differs lies in one ship-sized box, away from the ship that the camera
    // follows in the middle.
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    SDL_LockSurface(a);
    SDL_LockSurface(g);
    auto pixel = [](SDL_Surface* s, int x, int y) {
        const Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        Uint32 v = 0;
        std::memcpy(&v, p, s->format->BytesPerPixel);
        return v;
    };
    // The ghost is labelled, in a light colour of its own, and stands out from space: pale.
    int labelled = 0, pale = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (pixel(a, x, y) != pixel(g, x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
                Uint8 r, gr, b;
                SDL_GetRGB(pixel(g, x, y), g->format, &r, &gr, &b);
                // 150, 230, 255 as the 16-bit screen keeps it.
                if (std::abs(r - 150) < 8 && std::abs(gr - 230) < 8 && b > 246) labelled++;
                if (r + gr + b > 3 * 128) pale++;
            }
    EXPECT_GT(labelled, 30);
    EXPECT_GT(pale, 60);
    SDL_UnlockSurface(a);
    SDL_UnlockSurface(g);
    SDL_FreeSurface(a);
    SDL_FreeSurface(g);
    ASSERT_GE(x1, 0) << "no ghost drawn";
    EXPECT_LE(x1 - x0, 48);
    EXPECT_LE(y1 - y0, 48 + 10);
    EXPECT_TRUE(x1 < 512 - 12 || x0 > 512 + 12) << x0 << ".." << x1;

    // A ghost five frames late takes each coin about 83 ms after the run.
    std::string late = testReadFile(FIXTURES + "corridor-win.rec");
    late.replace(late.find("135 -"), 5, "140 -");
    testWriteFile("late.rec", late);
    TestToolRun raced = replay(args + " --ghost late.rec");
    EXPECT_EQ(raced.status, 0) << raced.err;
    EXPECT_TRUE(std::regex_match(
        raced.out, std::regex(std::string(CASES[0].line) +
                              "\n(coin at [0-9]+,[0-9]+: [0-9.]+ s, ghost [0-9.]+ s, "
                              "-0\\.08[34] s\n){3}"
                              "finish: 1\\.550 s, ghost 1\\.633 s, -0\\.083 s: the run "
                              "finished first\n")))
        << raced.out;

    // A ghost made for another map does not race.
    testWriteFile("bend.rec", "# level-sha256: " + levelHash("bend.dat") + "\n" +
                                  testReadFile(FIXTURES + "bend-win.rec"));
    for (const char* mode : {"", " --watch"}) {
        TestToolRun r = replay(args + " --ghost bend.rec" + mode);
        EXPECT_EQ(r.status, 2) << mode;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("the ghost 'bend.rec' was made for another map"), std::string::npos)
            << r.err;
    }
}

// --stamp gives a recording the three lines for its level, in place of any old ones, before
// its result line and with its own line ends; stamping again changes nothing.
TEST(ReplayTool, StampWritesTheLinesOfTheLevel) {
    testEnterTempDir(true);
    const std::string hash = levelHash("corridor.dat");
    const std::string win = testReadFile(FIXTURES + "corridor-win.rec");
    const std::string stamped = "# map: c\n# level-sha256: " + hash +
                                "\n# format: 1\n# physics: " + std::to_string(REPLAY_PHYSICS) +
                                "\n# result: x\n" + win;
    auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const struct {
        std::string before, after;
    } cases[] = {
        {"# map: c\n# result: x\n" + win, stamped},
        {"# map: c\n# physics: 0\n# level-sha256: 00\n# result: x\n" + win, stamped},
        {crlf("# map: c\n# result: x\n" + win), crlf(stamped)},
        {win, "# level-sha256: " + hash + "\n# format: 1\n# physics: " +
                  std::to_string(REPLAY_PHYSICS) + "\n" + win},
    };
    for (const auto& c : cases) {
        testWriteFile("run.rec", c.before);
        TestToolRun r = replay("--stamp " + fixture("corridor.dat") + " run.rec");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(testReadFile("run.rec"), c.after);
        r = replay("--stamp " + fixture("corridor.dat") + " run.rec");
        EXPECT_EQ(r.out, "") << "stamped twice";
        EXPECT_EQ(testReadFile("run.rec"), c.after);
    }
    testWriteFile("bad.rec", "fuel 0x10\n");
    TestToolRun r = replay("--stamp " + fixture("corridor.dat") + " bad.rec");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(testReadFile("bad.rec"), "fuel 0x10\n");
}

// A pack holds the map and the run: it verifies alone, on its own map, whatever line ends the map
// has; against an installed map of its name that differs it fails, naming it.
TEST(ReplayTool, PackRoundTripsAndNamesAnInstalledMapThatDiffers) {
    testEnterTempDir(true);
    ASSERT_TRUE(fileMakeFolders("game/lvl/sq"));
    const std::string map = testReadFile(FIXTURES + "corridor.dat");
    const std::string run = "# result: " + std::string(CASES[0].line) + "\n" +
                            testReadFile(FIXTURES + "corridor-win.rec");
    testWriteFile("run.rec", run);
    std::string lf;
    for (char c : map)
        if (c != '\r') lf += c;
    // CR LF, LF and no line end at the end all come back as the reader takes them.
    for (const std::string& level : {map, lf, lf.substr(0, lf.size() - 1)}) {
        testWriteFile("game/lvl/sq/corridor.dat", level);
        TestToolRun r = replay("--pack game/lvl/sq/corridor.dat run.rec shared.pack");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string pack = testReadFile("shared.pack");
        EXPECT_EQ(pack.substr(0, pack.find("\n|")), "# quorix-pack: 1\n# level: sq/corridor.dat");
        Pack read;
        std::string error;
        ASSERT_TRUE(packRead(pack, read, error)) << error;
        EXPECT_EQ(read.level, level == map ? lf : level);
        r = replay("--verify shared.pack");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(CASES[0].line) + "\n");
    }
    // Elsewhere, without the map installed, it verifies all the same.
    ASSERT_EQ(rename("game/lvl/sq/corridor.dat", "corridor.dat"), 0);
    TestToolRun r = replay("--verify shared.pack");
    EXPECT_EQ(r.status, 0) << r.err;
    testWriteFile("game/lvl/sq/corridor.dat", map + "[Editor]\r\neditable=1\r\n");
    r = replay("--verify shared.pack");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(CASES[0].line) + "\n");
    EXPECT_NE(r.err.find("the pack's map differs from the installed 'game/lvl/sq/corridor.dat'"),
              std::string::npos)
        << r.err;
    // A run made for another map is not packed.
    testWriteFile("bend.rec", "# level-sha256: " + levelHash("bend.dat") + "\n" + run);
    r = replay("--pack corridor.dat bend.rec other.pack");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("made for another map, or another version"), std::string::npos) << r.err;
    EXPECT_EQ(testReadFile("other.pack"), "");
}

TEST(ReplayTool, DamagedPacksAreRefused) {
    testEnterTempDir(true);
    testWriteFile("run.rec", "# result: " + std::string(CASES[0].line) + "\n" +
                                 testReadFile(FIXTURES + "corridor-win.rec"));
    TestToolRun made = replay("--pack " + fixture("corridor.dat") + " run.rec good.pack");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string good = testReadFile("good.pack");
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {testReadFile("run.rec"), "it is no pack"},
        {"", "it is no pack"},
        {edited("# level: corridor.dat\n", ""), "line 2: the pack names no level"},
        {edited("# level: corridor.dat", "# level: ../../etc/x.dat"), "is no level name"},
        {edited("# level: corridor.dat", "# level: /x.dat"), "is no level name"},
        {edited("[time]", "[tine]"), "damaged: its map is not the one its run names"},
        {good.substr(0, good.find("\nfuel ")), "its run: the recording has no 'fuel F' line"},
        {edited("\nfuel 50", "\nfuel 0x32"), "its run: line"},
        {edited("\n|", "\n\\\n|"), "a damaged end of the level"},
    };
    for (const auto& c : cases) {
        testWriteFile("bad.pack", c.text);
        TestToolRun r = replay("--verify bad.pack");
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << ": " << r.err;
    }
}

// What a run that does not belong, or cannot be read, is told: one table of the cases.
TEST(ReplayTool, WordingOfRunsThatDoNotBelongAndOfLimits) {
    testEnterTempDir(true);
    ASSERT_TRUE(fileMakeFolders("game/lvl/sq"));
    testWriteFile("game/lvl/sq/corridor.dat", testReadFile(FIXTURES + "corridor.dat"));
    const std::string win = testReadFile(FIXTURES + "corridor-win.rec");
    const std::string claim = "# result: " + std::string(CASES[0].line) + "\n";
    const std::string bend = "# level-sha256: " + levelHash("bend.dat") + "\n";
    std::string edited = win;
    edited.replace(edited.find("135 -"), 5, "136 -");
    const std::string level = "game/lvl/sq/corridor.dat";
    const struct {
        const char* name;
        std::string text;   // of run.rec
        std::string args;   // run.rec is the run
        int status;
        std::string said;   // part of standard error
        std::string unsaid; // never in it ("" for no check)
    } cases[] = {
        {"same name, other hash", "# map: Corridor (game/lvl/sq/corridor.dat)\n" + bend + win,
         "--verify " + level + " run.rec", 1, "'run.rec' was made for another version of this map",
         ""},
        {"other name", "# map: Bend (game/lvl/sq/bend.dat)\n" + bend + win,
         "--verify " + level + " run.rec", 1, "'run.rec' was made for another map ('sq/bend.dat')",
         "version of this map"},
        {"no name", bend + win, "--verify " + level + " run.rec", 1,
         "was made for another map, or another version of this one", ""},
        {"ghost, same name", "# map: Corridor (game/lvl/sq/corridor.dat)\n" + bend + win,
         level + " " + fixture("corridor-win.rec") + " --ghost run.rec", 2,
         "the ghost 'run.rec' was made for another version of this map", ""},
        {"ghost, other name", "# map: Bend (game/lvl/sq/bend.dat)\n" + bend + win,
         level + " " + fixture("corridor-win.rec") + " --ghost run.rec", 2,
         "the ghost 'run.rec' was made for another map ('sq/bend.dat')", "version of this map"},
        {"pack, other name", "# map: Bend (game/lvl/sq/bend.dat)\n" + bend + win,
         "--pack " + level + " run.rec out.pack", 1, "was made for another map ('sq/bend.dat')",
         ""},
        {"no physics line, failing", claim + edited, "--verify " + level + " run.rec", 1,
         "recorded under physics version 1 (it has no '# physics: ' line); this quorix-replay "
         "plays version " +
             std::to_string(REPLAY_PHYSICS),
         ""},
        {"no physics line, passing", claim + win, "--verify " + level + " run.rec", 0, "",
         "physics"},
        {"a comment that starts as the format line", "# format: my notes\n" + claim + win,
         "--verify " + level + " run.rec", 0, "", "format"},
        {"a format of another number", "# format: 2\n" + claim + win,
         "--verify " + level + " run.rec", 2, "line 1: format '2' is not one this reader knows",
         ""},
        {"one frame over ten hours", "fuel 50\n2160001 -\n", level + " run.rec", 2,
         "line 2: '2160001' frames are more than the 2160000 of ten hours", "not a frame count"},
        {"ten hours in two steps and one frame", "fuel 50\n2160000 -\n1 -\n", level + " run.rec",
         2, "line 3: the recording is longer than the 2160000 frames of ten hours", ""},
    };
    for (const auto& c : cases) {
        testWriteFile("run.rec", c.text);
        TestToolRun r = replay(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << "\n" << r.err;
        if (!c.unsaid.empty()) {
            EXPECT_EQ(r.err.find(c.unsaid), std::string::npos) << c.name << "\n" << r.err;
        }
    }
    // "# format: my notes" is kept as the player's comment when stamped.
    testWriteFile("run.rec", "# format: my notes\n" + win);
    ASSERT_EQ(replay("--stamp " + level + " run.rec").status, 0);
    EXPECT_NE(testReadFile("run.rec").find("# format: my notes\n"), std::string::npos);
    EXPECT_NE(testReadFile("run.rec").find("# format: 1\n"), std::string::npos);
}

// A pack is a run and its map: it plays, is watched and races as a ghost by itself; the ghost's
// finish is compared with the run's, on a map without coins too.
TEST(ReplayTool, APackPlaysIsWatchedAndRacesAsAGhost) {
    testEnterTempDir(true);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The bend has no coins; a ghost five frames late finishes 83 ms after the run.
    testWriteFile("run.rec", testReadFile(FIXTURES + "bend-win.rec"));
    ASSERT_EQ(replay("--pack " + fixture("bend.dat") + " run.rec friend.pack").status, 0);
    std::string late = testReadFile(FIXTURES + "bend-win.rec");
    late.replace(late.find("135 -"), 5, "140 -");
    testWriteFile("late.rec", late);
    ASSERT_EQ(replay("--pack " + fixture("bend.dat") + " late.rec late.pack").status, 0);
    const std::string line = std::string(CASES[1].line) + "\n";
    // Unpacked, its map is one of the game's, to be played; a map of its name stays as it is.
    TestToolRun unpacked = replay("--unpack friend.pack");
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(unpacked.out, "unpacked game/lvl/sq/bend.dat\n");
    EXPECT_EQ(levelHash("bend.dat"), [] {
        std::string lf;
        for (char c : testReadFile("game/lvl/sq/bend.dat"))
            if (c != '\r') lf += c;
        return sha256Hex(lf);
    }());
    EXPECT_EQ(replay("--unpack friend.pack").out, "'game/lvl/sq/bend.dat' is this map already\n");
    testWriteFile("game/lvl/sq/bend.dat", testReadFile(FIXTURES + "corridor.dat"));
    unpacked = replay("--unpack friend.pack");
    EXPECT_EQ(unpacked.status, 1);
    EXPECT_NE(unpacked.err.find("is another version of the pack's map; it is kept"),
              std::string::npos)
        << unpacked.err;
    EXPECT_EQ(testReadFile("game/lvl/sq/bend.dat"), testReadFile(FIXTURES + "corridor.dat"));
    for (const char* mode : {"", " --watch"}) {
        TestToolRun r = replay(std::string("friend.pack") + mode);
        EXPECT_EQ(r.status, 0) << mode << r.err;
        EXPECT_EQ(r.out, line) << mode;
    }
    const struct {
        std::string args;
        std::string comparison;
    } races[] = {
        {fixture("bend.dat") + " " + fixture("bend-win.rec") + " --ghost late.pack",
         "finish: 1.300 s, ghost 1.383 s, -0.083 s: the run finished first"},
        {fixture("bend.dat") + " " + fixture("bend-win.rec") + " --ghost late.pack --watch",
         "finish: 1.300 s, ghost 1.383 s, -0.083 s: the run finished first"},
        {"late.pack --ghost friend.pack", "finish: 1.383 s, ghost 1.300 s, +0.083 s: the ghost "
                                          "finished first"},
        {"friend.pack --ghost friend.pack",
         "finish: 1.300 s, ghost 1.300 s, +0.000 s: both at the same time"},
        {fixture("bend.dat") + " " + fixture("bend-win.rec") + " --ghost " +
             fixture("corridor-dry.rec"),
         "finish: 1.300 s, ghost not finished: only the run finished"},
    };
    for (const auto& c : races) {
        TestToolRun r = replay(c.args);
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_NE(r.out.find(c.comparison + "\n"), std::string::npos) << c.args << "\n" << r.out;
    }
}

// A shipped proof run verifies against the result line kept beside it; one that does not replay
// to it fails, naming that file.
TEST(ReplayTool, AShippedProofRunVerifies) {
    testEnterTempDir(true);
    const std::string source = QUORIX_SOURCE_DIR;
    const std::string proofLine = testReadFile(source + "/proofs/mm/0.line");
    ASSERT_FALSE(proofLine.empty());
    TestToolRun r = replay("--verify '" + source + "/game/lvl/mm/0.dat' '" + source +
                           "/proofs/mm/0.rec'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, proofLine);
    testWriteFile("0.rec", testReadFile(source + "/proofs/mm/0.rec"));
    std::string other = proofLine;
    other.replace(other.find("whits="), 6, "whits=9");
    testWriteFile("0.line", other);
    r = replay("--verify '" + source + "/game/lvl/mm/0.dat' 0.rec");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("does not replay to the result line of '0.line'"), std::string::npos)
        << r.err;
}

// The pack's map goes to the loader through a file of a private folder: a link planted at the
// name an earlier version used, by this user or another, leads nowhere, and nothing is left.
TEST(ReplayTool, VerifyingAPackWritesThroughNoPlantedLink) {
    if (const char* why = testCannotApply(TestNeed::PosixFiles)) GTEST_SKIP() << why;
    const std::string here = testEnterTempDir(true);
    testWriteFile("run.rec", "# result: " + std::string(CASES[0].line) + "\n" +
                                 testReadFile(FIXTURES + "corridor-win.rec"));
    ASSERT_EQ(replay("--pack " + fixture("corridor.dat") + " run.rec shared.pack").status, 0);
    // A folder for everyone's temporary files, as /tmp is.
    std::string pattern = "/tmp/quorix-shared-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string shared = pattern;
    std::filesystem::permissions(shared, std::filesystem::perms::all |
                                             std::filesystem::perms::sticky_bit);
    const char* was = std::getenv("TMPDIR");
    const std::string before = was ? was : "";
    setenv("TMPDIR", shared.c_str(), 1);
    const std::string victim = here + "/bashrc";
    for (const bool otherUser : {false, true}) {
        testWriteFile(victim, "# mine\n");
        std::string link;
        TestToolRun r = testRunToolAfter("quorix-replay", "--verify shared.pack", [&](long pid) {
            link = shared + "/quorix-pack-" + std::to_string(pid) + ".dat";
            auto plant = [&] {
                std::error_code error;
                std::filesystem::create_symlink(victim, link, error);
                ASSERT_FALSE(error) << error.message();
            };
            if (otherUser)
                ASSERT_EQ(testAsOtherUser(plant), 0) << "no link could be planted as nobody";
            else
                plant();
        });
        EXPECT_EQ(r.status, 0) << otherUser << r.err;
        EXPECT_EQ(testReadFile(victim), "# mine\n") << otherUser;
        size_t left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(shared)) {
            EXPECT_EQ(entry.path().string(), link) << "left behind";
            left++;
        }
        EXPECT_EQ(left, 1u);
        std::filesystem::remove(link);
    }
    if (was)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::filesystem::remove_all(shared);
}

namespace {

// A 150 MB pack (sparse: it takes no room) refused in a fresh child, whose children's memory
// alone is then counted; the exit status is the largest child's KiB in MiB.
void refuseLargePack() {
    FILE* big = std::fopen("big.pack", "wb");
    if (!big) std::exit(255);
    std::fputs("# quorix-pack: 1\n# level: big.dat\n", big);
    std::fseek(big, 150L << 20, SEEK_SET);
    std::fputs("|\n", big);
    std::fclose(big);
    const bool refused = testRunTool("quorix-replay", "--verify big.pack").err.find(
                             "'big.pack' is larger than") != std::string::npos;
    const bool ghost = testRunTool("quorix-replay", fixture("corridor.dat") + " " +
                                                         fixture("corridor-win.rec") +
                                                         " --ghost big.pack")
                           .err.find("'big.pack' is larger than") != std::string::npos;
    std::remove("big.pack");
    if (!refused || !ghost) std::exit(254);
    std::exit(int(std::min(200L, testLargestChildKiB() / 1024)));
}

void verifySmallPack() {
    testRunTool("quorix-replay", "--verify shared.pack");
    std::exit(int(std::min(200L, testLargestChildKiB() / 1024)));
}

} // namespace

// A pack is refused for its size before it is read: the refusal of a huge one takes no more
// memory than the check of a small one.
TEST(ReplayTool, ALargePackIsRefusedUnread) {
    if (const char* why = testCannotApply(TestNeed::PosixFiles)) GTEST_SKIP() << why;
    testEnterTempDir(true);
    testWriteFile("run.rec", "# result: " + std::string(CASES[0].line) + "\n" +
                                 testReadFile(FIXTURES + "corridor-win.rec"));
    ASSERT_EQ(replay("--pack " + fixture("corridor.dat") + " run.rec shared.pack").status, 0);
    const int small = testInChild(verifySmallPack);
    const int large = testInChild(refuseLargePack);
    ASSERT_GT(small, 0);
    ASSERT_LT(large, 254) << "the large pack was not refused for its size";
    EXPECT_LE(large, small + 4) << "MiB";
}
