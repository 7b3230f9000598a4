// Shared helpers of the test programs: a real headless screen, a scratch working directory,
// exact file bytes, pixel reads.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Sets the headless screen size, starts SDL with the dummy drivers and opens gfx_screen
// (16 bits, as the game does). Also starts sound and input.
void testOpenScreen(int w, int h);

// Creates a fresh empty directory under the system's temp folder, changes into it and returns its
// path. With withGame, game/ there holds the ready-to-run folder's pictures and sounds (symlinked
// gfx/ and sfx/) and empty lvl/mm, lvl/sq and etc/ folders of its own.
std::string testEnterTempDir(bool withGame = false);

// The system's parts of it: a fresh empty folder under the temp folder, entered (its path
// returned), and a folder made to show another's files (a symbolic link, where the system has them
// for everyone).
std::string testMakeTempDir();
void testLinkFolder(const std::filesystem::path& target, const std::filesystem::path& link);

// What some tests need of the system; testCannotApply says why this one lacks it (nullptr when it
// has it), for the test to skip with that reason.
enum class TestNeed {
    PosixFiles,   // symbolic links, file modes and owners, a user without root's rights, a limit
                  // on the size of files
    PosixShell,   // a POSIX shell for the commands a test runs
    HostPrograms, // the build machine's own programs (a cross build's media generator)
    X11Display,   // an X11 display that can be missing
};
const char* testCannotApply(TestNeed need);

// Writes the bytes exactly (no text-mode rule), creating parent folders.
void testWriteFile(const std::string& path, const std::string& bytes);
// Reads the bytes exactly; empty when missing.
std::string testReadFile(const std::string& path);
// What a program wrote to a text stream, with Windows' CR LF read as LF.
std::string testReadText(const std::string& path);

struct TestRGB {
    int r, g, b;
    bool operator==(const TestRGB& o) const { return r == o.r && g == o.g && b == o.b; }
};
// The colour of gfx_screen (or s) at (x, y).
TestRGB testPixel(int x, int y, SDL_Surface* s = nullptr);
// What the 0xRRGGBBAA colour becomes on the 16-bit screen.
TestRGB testScreenColour(Uint32 rgba);
// Asserts that the text at (x, y) of gfx_screen is exactly what the 8 x 8 font draws in white:
// compared pixel by pixel with a rendering of its own.
void testExpectText(const std::string& text, int x, int y);
// Sets lvl's grid from rows of block codes (row 0 first; every row as long as the first).
void testSetGrid(const std::vector<std::string>& rows);
// The shell words that start a tool of this build (QUORIX_BINARY_DIR/tools/NAME): quoted, after
// the emulator's in a cross build.
std::string testToolCommand(const std::string& name);
// What a tool printed and how it ended (its exit status, or -1 when it did not exit).
struct TestToolRun {
    int status;
    std::string out, err;
};
// Runs a tool of this build with the (shell-quoted) arguments in the current folder.
TestToolRun testRunTool(const std::string& name, const std::string& args);
// Ends the program with status 3 and the message on standard error unless testStopWatchdog comes
// within the seconds: a screen loop that outlives its script fails instead of hanging.
void testStartWatchdog(int seconds, const char* message);
void testStopWatchdog();
// Runs fn in a child process and returns its exit status (or -1 when it was killed by a signal);
// standard error of the child is captured into err when given. Where the system cannot fork, the
// child is this program started again on the running test alone: the test runs up to this call
// once more (in scratch folders of its own), and fn then runs in place of the call, in the
// parent's current folder.
int testInChild(void (*fn)(), std::string* err = nullptr);
// Ends the program with status 3 and the message on standard error unless testStopWatchdog comes
// within the seconds: a screen loop that outlives its script fails instead of hanging.
void testStartWatchdog(int seconds, const char* message);
void testStopWatchdog();
// testRunTool, with before(pid) called with the process id the tool will have, before it starts
// (for a test to plant what a program that can guess it would). POSIX only (TestNeed::PosixFiles).
TestToolRun testRunToolAfter(const std::string& name, const std::string& args,
                             const std::function<void(long pid)>& before);
// The most memory (resident, in KiB) any child of this process that ended has taken; -1 where the
// system does not say (TestNeed::PosixFiles).
long testLargestChildKiB();
// Runs fn in a child process and kills it (SIGKILL) after that many microseconds; returns once it
// is gone. POSIX only (TestNeed::PosixFiles).
void testKilledAfter(int microseconds, const std::function<void()>& fn);
// Runs fn in a child process as another user than root, who owns nothing of the test's: nobody
// (uid and gid 65534), when the tests run as root. Returns as testAsPlayer does.
int testAsOtherUser(const std::function<void()>& fn);
// Runs fn in a child process as a player would: when the tests run as root, as the user nobody
// (uid and gid 65534), who then owns the current folder and everything in it, since root ignores
// file modes. Returns 0 when fn raised no test failure (failures are printed by the child), 1 when
// it did, 2 when root's privileges could not be given up, -1 when the child was killed.
int testAsPlayer(const std::function<void()>& fn);

// The game's globals as a fresh process has them, in the folder the program started in. Every
// test of a program linked with the support starts so, whatever ran before it (and in whatever
// order); a test may call it again to start over.
void testFreshGame();
// Ten seconds (or the given time) of silence, long enough to still play when a test looks. It is
// freed when the test ends, after every channel that plays it was stopped.
Mix_Chunk* testSilentChunk(int seconds = 10);
// Hand a picture or a sound to the running test: it is freed when the test ends (a sound after
// its channels were stopped). Return what they were given.
SDL_Surface* testOwnPicture(SDL_Surface* picture);
Mix_Chunk* testOwnChunk(Mix_Chunk* chunk);
