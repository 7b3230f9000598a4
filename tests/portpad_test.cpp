// The ports' pad: the face buttons give the keys the screens name by the device's own labels
// (Nintendo's or Xbox's), the other buttons and directions, the label setting, and the key
// mapper's files sending, for every button, the keys that button gives.
#include "platform/handheld_pad/gamecontroller.h"
#include "tests/support/padstate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace testpad;
enum { SOUTH, EAST, WEST, NORTH };

std::set<int> keysDown(int labels, const Uint8* keys = nullptr) {
    int raw[CNTRL_KEYS];
    bindKeysFromPortPad({fakeButton, fakeHat, fakeAxis}, labels, keys, raw);
    std::set<int> on;
    for (int k = 0; k < CNTRL_KEYS; k++) {
        EXPECT_TRUE(raw[k] == 0 || raw[k] == 1) << k;
        if (raw[k]) on.insert(k);
    }
    return on;
}

std::set<int> buttonGives(int labels, int button) {
    reset();
    down = {button};
    return keysDown(labels);
}
} // namespace

TEST(PortPad, FaceButtonsGiveTheKeyOfTheirLabel) {
    // The letter each logical key is called by on the screens and in the tips.
    const std::map<int, char> letter = {{Y, 'Y'}, {B, 'B'}, {X, 'X'}, {A, 'A'}};
    const struct {
        int labels;
        const char* name;
        char label[4]; // printed on south, east, west, north
    } devices[] = {
        {BIND_LABELS_NINTENDO, "Nintendo", {'B', 'A', 'Y', 'X'}},
        {BIND_LABELS_XBOX, "Xbox", {'A', 'B', 'X', 'Y'}},
    };
    for (const auto& device : devices)
        for (int place : {SOUTH, EAST, WEST, NORTH}) {
            const std::set<int> keys = buttonGives(device.labels, place);
            ASSERT_EQ(keys.size(), 1u) << device.name << " button " << place;
            EXPECT_EQ(letter.at(*keys.begin()), device.label[place])
                << device.name << " button " << place;
        }
    // Accelerating stays on the south button where the labels are Nintendo's.
    EXPECT_EQ(buttonGives(BIND_LABELS_NINTENDO, SOUTH), std::set<int>{B});
    EXPECT_EQ(buttonGives(BIND_LABELS_NINTENDO, NORTH), std::set<int>{X});
}

TEST(PortPad, OtherButtonsAndDirectionsAreTheSameForBothLabels) {
    const struct {
        int button;
        std::set<int> keys;
        const char* name;
    } table[] = {
        {4, {SELECT}, "back"},        {5, {START}, "guide"},        {6, {START}, "start"},
        {7, {VOLDOWN}, "left stick"}, {8, {VOLUP}, "right stick"},  {9, {L}, "left shoulder"},
        {10, {R}, "right shoulder"},  {11, {UP}, "d-pad up"},       {12, {DOWN}, "d-pad down"},
        {13, {LEFT}, "d-pad left"},   {14, {RIGHT}, "d-pad right"}, {15, {}, "misc"},
        {16, {}, "paddle 1"},         {20, {}, "touchpad"},
    };
    for (int labels : {BIND_LABELS_NINTENDO, BIND_LABELS_XBOX}) {
        for (const auto& row : table)
            EXPECT_EQ(buttonGives(labels, row.button), row.keys) << labels << " " << row.name;
        reset();
        hat = SDL_HAT_LEFTUP;
        EXPECT_EQ(keysDown(labels), (std::set<int>{UP, LEFT}));
        reset();
        axes[0] = 32767;
        axes[1] = 32767;
        EXPECT_EQ(keysDown(labels), (std::set<int>{RIGHT, DOWN}));
        reset();
        EXPECT_EQ(keysDown(labels), std::set<int>{});
        // Every logical key has a button.
        std::set<int> reached;
        for (int b = 0; b < 15; b++)
            for (int k : buttonGives(labels, b))
                reached.insert(k);
        EXPECT_EQ(reached.size(), size_t(CNTRL_KEYS)) << labels;
    }
}

TEST(PortPad, LabelSettingReadsXboxOrElseNintendo) {
    EXPECT_EQ(bindPortPadLabelsNamed("xbox"), BIND_LABELS_XBOX);
    EXPECT_EQ(bindPortPadLabelsNamed("nintendo"), BIND_LABELS_NINTENDO);
    EXPECT_EQ(bindPortPadLabelsNamed(nullptr), BIND_LABELS_NINTENDO);
    EXPECT_EQ(bindPortPadLabelsNamed(""), BIND_LABELS_NINTENDO);
    testing::internal::CaptureStderr();
    EXPECT_EQ(bindPortPadLabelsNamed("XBOX"), BIND_LABELS_NINTENDO);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("'XBOX'"), std::string::npos);
}

TEST(PortPad, KeyMapperFilesSendWhatEachButtonGives) {
    // The key mapper's names of SDL 2's buttons, in its order, and of the keys the files use.
    const std::vector<std::string> buttonNames = {"a",     "b",     "x",    "y",    "back",
                                                  "guide", "start", "l3",   "r3",   "l1",
                                                  "r1",    "up",    "down", "left", "right"};
    const std::map<std::string, SDLKey> keyNames = {
        {"a", SDLK_a},          {"b", SDLK_b},
        {"x", SDLK_x},          {"y", SDLK_y},
        {"l", SDLK_l},          {"r", SDLK_r},
        {"enter", SDLK_RETURN}, {"backspace", SDLK_BACKSPACE},
        {"minus", SDLK_MINUS},  {"equal", SDLK_EQUALS},
        {"up", SDLK_UP},        {"down", SDLK_DOWN},
        {"left", SDLK_LEFT},    {"right", SDLK_RIGHT},
    };
    const struct {
        const char* file;
        int labels;
    } files[] = {{"quorix.nintendo.gptk", BIND_LABELS_NINTENDO},
                 {"quorix.xbox.gptk", BIND_LABELS_XBOX}};
    for (const auto& f : files) {
        std::ifstream in(std::string(QUORIX_SOURCE_DIR) + "/package/port/" + f.file);
        ASSERT_TRUE(in) << f.file;
        std::map<std::string, std::string> mapping;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string button, equals, key;
            words >> button >> equals >> key;
            ASSERT_EQ(equals, "=") << f.file << ": " << line;
            ASSERT_TRUE(keyNames.count(key)) << f.file << ": no key " << key;
            mapping[button] = key;
        }
        for (size_t b = 0; b < buttonNames.size(); b++) {
            ASSERT_TRUE(mapping.count(buttonNames[b])) << f.file << " lacks " << buttonNames[b];
            Uint8 keys[SDLK_LAST] = {};
            keys[keyNames.at(mapping[buttonNames[b]])] = 1;
            const std::set<int> byPad = buttonGives(f.labels, int(b));
            reset();
            EXPECT_EQ(keysDown(f.labels, keys), byPad) << f.file << " " << buttonNames[b];
        }
        // The left stick's directions send the d-pad's.
        for (const char* d : {"up", "down", "left", "right"})
            EXPECT_EQ(mapping["left_analog_" + std::string(d)], d) << f.file;
    }
}
