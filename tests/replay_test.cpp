// quorix-replay on the small levels and recordings of tests/fixtures/race: exact result lines,
// the same line on every run, with either file rule and at either screen size.
#include "tests/support/testsupport.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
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
         {"", "only-one", "a b c", "a b --screen 0x10", "a b --shot 3", "a b --bogus",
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
        {win, 1, "has no '# result: ' line", line + "\n"},
        {claim + claim + win, 1, "more than one", line + "\n"},
        {"fuel 120\n" + claim, 2, "the fuel must be 0 to 100", ""},
    };
    for (const Check& c : checks) {
        testWriteFile("shared.rec", c.text);
        TestToolRun r = replay("--verify " + fixture("corridor.dat") + " shared.rec");
        EXPECT_EQ(r.status, c.status) << c.text << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << r.err;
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
