// Reading the campaign graph: node count, names, positions, outgoing and incoming paths.
#include "campaign/mainmap.h"
#include "platform/headless.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using Paths = std::vector<int>;

void loadGraph(const std::string& text) {
    testEnterTempDir(true);
    testWriteFile("game/lvl/mm/main.dat", text);
    gameLoadMainmap();
}

std::string node(int i, const std::string& body) {
    return "[map" + std::to_string(i) + "]\r\n" + body;
}

TEST(MainMap, CountsConsecutiveSectionsOnly) {
    std::string text;
    for (int i = 0; i < 10; i++)
        text += node(i, "x=" + std::to_string(i) + "\r\n");
    loadGraph(text);
    EXPECT_EQ(mainmap.count, 10);
    ASSERT_EQ(mainmap.entries.size(), 10u);
    EXPECT_EQ(mainmap.entries[9].x, 9);

    // A gap ends the map; map10 is not map1.
    loadGraph(node(0, "x=1\r\n") + node(10, "x=2\r\n") + node(3, "x=3\r\n"));
    EXPECT_EQ(mainmap.count, 1);
    EXPECT_EQ(mainmap.entries.size(), 1u);
    loadGraph(node(0, "") + node(1, "") + node(3, ""));
    EXPECT_EQ(mainmap.count, 2);
}

TEST(MainMap, NamesPositionsAndDefaults) {
    for (int textMode = 0; textMode < 2; textMode++) {
        SCOPED_TRACE(textMode ? "text mode" : "bytes");
        headlessSetTextMode(textMode);
        loadGraph(node(0, "name=Red%Giant#\r\nx=820\r\ny=-140\r\npath0=1\r\n") +
                  node(1, "x = 7 \r\n"));
        ASSERT_EQ(mainmap.count, 2);
        const MainMapEntry& a = mainmap.entries[0];
        EXPECT_EQ(a.name, "Red Giant");
        EXPECT_EQ(a.x, 820);
        EXPECT_EQ(a.y, -140);
        EXPECT_EQ(a.open, 0);
        const MainMapEntry& b = mainmap.entries[1];
        EXPECT_EQ(b.name, "ERROR!");
        EXPECT_EQ(b.x, 7);
        EXPECT_EQ(b.y, 0);
        EXPECT_EQ(b.pathCount, 0);
        EXPECT_EQ(b.paths, Paths{});
    }
}

TEST(MainMap, OutgoingAndIncomingPaths) {
    // 0 -> 1, 2; 1 -> 0 (each other); 2 -> 2 (itself), 0; 3 -> 2, 2 (twice); 4 -> 1.
    loadGraph(node(0, "path0=1\r\npath1=2\r\n") + node(1, "path0=0\r\n") +
              node(2, "path0=2\r\npath1=0\r\n") + node(3, "path0=2\r\npath1=2\r\npath3=4\r\n") +
              node(4, "path0=1\r\n"));
    ASSERT_EQ(mainmap.count, 5);
    const Paths out[] = {{1, 2}, {0}, {2, 0}, {2, 2}, {1}};
    const Paths in[] = {{1, 2}, {0, 4}, {0, 3, 3}, {}, {}};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        const MainMapEntry& e = mainmap.entries[size_t(i)];
        EXPECT_EQ(e.paths, out[i]);
        EXPECT_EQ(e.pathCount, int(out[i].size()));
        EXPECT_EQ(e.backPaths, in[i]);
        EXPECT_EQ(e.backCount, int(in[i].size()));
    }
}

TEST(MainMap, PathsToNoNodeAreDroppedWithAMessage) {
    testing::internal::CaptureStderr();
    loadGraph(node(0, "path0=5\r\npath1=1\r\npath2=-1\r\n") + node(1, "path0=2\r\n"));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(mainmap.count, 2);
    EXPECT_EQ(mainmap.entries[0].paths, Paths{1});
    EXPECT_EQ(mainmap.entries[0].pathCount, 1);
    EXPECT_EQ(mainmap.entries[1].paths, Paths{});
    EXPECT_EQ(mainmap.entries[1].backPaths, Paths{0});
    EXPECT_EQ(mainmap.entries[0].backPaths, Paths{});
    EXPECT_NE(err.find("path0 of node 0 leads to node 5"), std::string::npos) << err;
    EXPECT_NE(err.find("path2 of node 0 leads to node -1"), std::string::npos) << err;
    EXPECT_NE(err.find("path0 of node 1 leads to node 2"), std::string::npos) << err;
}

TEST(MainMap, PositionsBeyondTheEdgeAreClampedWithAMessage) {
    const struct {
        std::string value;
        int kept;
        bool said;
    } cases[] = {{"2147483647", MAINMAP_COORD_LIMIT, true},
                 {"-2147483648", -MAINMAP_COORD_LIMIT, true},
                 {"1000001", MAINMAP_COORD_LIMIT, true},
                 {"-1000000", -MAINMAP_COORD_LIMIT, false},
                 {"999999", 999999, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        testing::internal::CaptureStderr();
        loadGraph(node(0, "x=" + c.value + "\r\ny=" + c.value + "\r\n"));
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(mainmap.count, 1);
        EXPECT_EQ(mainmap.entries[0].x, c.kept);
        EXPECT_EQ(mainmap.entries[0].y, c.kept);
        EXPECT_EQ(err.find("x=" + c.value + " of node 0") != std::string::npos, c.said) << err;
        EXPECT_EQ(err.find("y=" + c.value + " of node 0") != std::string::npos, c.said) << err;
    }
}

TEST(MainMap, MissingFileGivesAnEmptyMap) {
    loadGraph(node(0, "") + node(1, ""));
    ASSERT_EQ(mainmap.count, 2);
    testEnterTempDir(true);
    testing::internal::CaptureStderr();
    gameLoadMainmap();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mainmap.count, 0);
    EXPECT_TRUE(mainmap.entries.empty());
    EXPECT_NE(err.find("game/lvl/mm/main.dat"), std::string::npos) << err;
}

} // namespace
