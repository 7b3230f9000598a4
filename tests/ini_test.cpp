// The INI store: search rules, value ends, numbered names, edits, saving, the load limit and the
// messages on standard error.
#include "data/ini.h"
#include "platform/headless.h"
#include "support/testsupport.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class IniTest : public testing::Test {
  protected:
    void SetUp() override { dir = testEnterTempDir(); }
    void TearDown() override {
        for (IniFile* d : docs)
            iniClose(d);
    }
    // Loads a document made of exactly these bytes.
    IniFile* load(const std::string& bytes, const std::string& name = "doc.dat") {
        testWriteFile(name, bytes);
        IniFile* d = iniLoad(name);
        if (d) docs.push_back(d);
        return d;
    }
    std::string dir;
    std::vector<IniFile*> docs;
};

std::string stderrOf(void (*fn)(IniFile*), IniFile* d) {
    testing::internal::CaptureStderr();
    fn(d);
    return testing::internal::GetCapturedStderr();
}

TEST_F(IniTest, NamesMatchOnlyWhenFollowedByBracketOrEquals) {
    IniFile* d = load("[map10]\r\nname=ten#\r\ntip1=x#\r\n"
                      "[map1]\r\ntip10=ten#\r\ntip1=one#\r\n"
                      "[later]\r\nonlylater=1#\r\n");
    ASSERT_NE(d, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(iniGetStr(d, "map1", "tip1", "-"), "one");
    EXPECT_EQ(iniGetStr(d, "map1", "tip10", "-"), "ten");
    EXPECT_EQ(iniGetStr(d, "map10", "tip1", "-"), "x");
    EXPECT_EQ(iniGetStr(d, "map1", "name", "-"), "-");  // only in an earlier section
    EXPECT_EQ(iniGetInt(d, "map1", "onlylater", 5), 5); // only in a later section
    EXPECT_EQ(iniSection(d, "map"), 0);
    EXPECT_EQ(iniSection(d, "ap1"), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "\t'iniSearch()': Key 'name' couldn't be found in section 'map1'!\n"
                   "\t'iniSearch()': Key 'onlylater' couldn't be found in section 'map1'!\n");
}

TEST_F(IniTest, ValueEnds) {
    IniFile* d = load("[s]\n"
                      "hash=h1#comment\n"
                      "cr=c1\r\n"
                      "lf=l1\n"
                      "next=n1\n"
                      "[t]\n"
                      "bracket=b1[x]\n"
                      "[u]\n"
                      "pct=two%words#\n"
                      "pctlf=a%b\n"
                      "more=1\r\n"
                      "last=end");
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"s", "hash", "h1"},           // "#"
        {"s", "cr", "c1"},             // carriage return
        {"s", "lf", "l1\nnext=n1\n"},  // a line feed alone never ends a value
        {"s", "next", "n1\n"},         // the next section's "["
        {"t", "bracket", "b1"},        // a "[" inside the line
        {"u", "pct", "two words"},     // "%" is a space
        {"u", "pctlf", "a b\nmore=1"}, // runs on up to the carriage return
        {"u", "last", "end"},          // the end of the document
    };
    for (const Case& c : cases)
        EXPECT_EQ(iniGetStr(d, c.section, c.key, "?"), c.value) << c.section << "/" << c.key;
    long len = -5;
    EXPECT_EQ(iniSearch(d, "u", "last", &len), long(d->data.size()) - 3);
    EXPECT_EQ(len, 3);
}

TEST_F(IniTest, KeysOnTheHeaderLineOrFirstLineAreNotFound) {
    IniFile* d = load("k=1\n[s]h=2\nj=3#\n[s]\nlate=4#\n");
    ASSERT_NE(d, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(iniKey(d, "s", "k"), 0);
    EXPECT_EQ(iniKey(d, "s", "h"), 0);
    EXPECT_EQ(iniGetInt(d, "s", "j", 0), 3);
    // A duplicate header later on is never seen.
    EXPECT_EQ(iniKey(d, "s", "late"), 0);
    testing::internal::GetCapturedStderr();
}

TEST_F(IniTest, NumbersAndCharacters) {
    IniFile* d = load("[n]\r\n"
                      "int=42\n"
                      "neg=-13#\r\n"
                      "word=abc#\r\n"
                      "huge=99999999999999#\r\n"
                      "tiny=-99999999999999#\r\n"
                      "dbl=2.5e1x#\r\n"
                      "ch=Qrest#\r\n"
                      "empty=#\r\n");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(iniGetInt(d, "n", "int", -1), 42); // runs on into the next line, read up to "\n"
    EXPECT_EQ(iniGetInt(d, "n", "neg", 0), -13);
    EXPECT_EQ(iniGetInt(d, "n", "word", 7), 0); // present but no digits
    EXPECT_EQ(iniGetInt(d, "n", "huge", 0), INT_MAX);
    EXPECT_EQ(iniGetInt(d, "n", "tiny", 0), INT_MIN);
    EXPECT_EQ(iniGetDouble(d, "n", "dbl", 0.0), 25.0);
    EXPECT_EQ(iniGetDouble(d, "n", "int", 0.0), 42.0);
    EXPECT_EQ(iniGetChar(d, "n", "ch", '-'), 'Q');
    // The conversions leave the document as it was.
    EXPECT_EQ(iniGetStr(d, "n", "int", ""), "42\nneg=-13");

    testing::internal::CaptureStderr();
    EXPECT_EQ(iniKey(d, "n", "empty"), 1);
    EXPECT_EQ(iniGetInt(d, "n", "empty", 9), 9);
    EXPECT_EQ(iniGetDouble(d, "n", "empty", 1.5), 1.5);
    EXPECT_EQ(iniGetChar(d, "n", "empty", 'z'), 'z');
    EXPECT_EQ(iniGetStr(d, "n", "empty", "a%b"), "a%b"); // the default keeps its "%"
    EXPECT_EQ(iniGetChar(d, "n", "none", 'z'), 'z');
    EXPECT_EQ(iniGetDouble(d, "none", "dbl", 3.0), 3.0);
    std::string err = testing::internal::GetCapturedStderr();
    const std::string lenMsg = "\t'iniSearch()': Key 'empty' in 'n' has a lenght of '0'!\n";
    EXPECT_EQ(err, lenMsg + lenMsg + lenMsg + lenMsg + lenMsg +
                       "\t'iniSearch()': Key 'none' couldn't be found in section 'n'!\n"
                       "\t'iniSearch()': Section 'none' couldn't be found!\n");
}

TEST_F(IniTest, SearchAndMarks) {
    IniFile* d = load("[s]\nk=v#\n[t]\n");
    ASSERT_NE(d, nullptr);
    // Without somewhere to put the length there is no search at all, and no message.
    testing::internal::CaptureStderr();
    EXPECT_EQ(iniSearch(d, "s", "k", nullptr), -1);
    EXPECT_EQ(iniSearch(d, "x", "k", nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    long len = 9;
    EXPECT_EQ(iniSearch(d, "s", "k", &len), 6);
    EXPECT_EQ(len, 1);
    testing::internal::CaptureStderr();
    len = 9;
    EXPECT_EQ(iniSearch(d, "t", "k", &len), -1);
    EXPECT_EQ(len, 0);
    testing::internal::GetCapturedStderr();

    const char zeroAndHash[] = {'\0', '#'};
    EXPECT_EQ(iniGetMark(d, 0, "#[", 2), 0);
    EXPECT_EQ(iniGetMark(d, 1, "#[", 2), 7);
    EXPECT_EQ(iniGetMark(d, 8, "#[", 2), 9);
    EXPECT_EQ(iniGetMark(d, 0, zeroAndHash, 2), 7);
    EXPECT_EQ(iniGetMark(d, 8, zeroAndHash, 2), long(d->data.size()));
    EXPECT_EQ(iniGetMark(d, 0, "q", 1), -1);
    EXPECT_EQ(iniGetMark(d, 0, "#", 0), -1);
    EXPECT_EQ(iniGetMark(d, long(d->data.size()) + 1, zeroAndHash, 2), -1);
    EXPECT_EQ(iniGetMark(d, -1, zeroAndHash, 2), -1);
    EXPECT_EQ(iniGetMark(nullptr, 3, "#", 1), 0);
}

TEST_F(IniTest, NumberedNamesCountUpToTheFirstGap) {
    IniFile* d = load("[map0]\n[map1]\n[map3]\n[map10]\n"
                      "[tips]\ntip0=a#\ntip1=b#\ntip2=#\ntip4=d#\ntip10=e#\n"
                      "[only10]\ntip0=a#\ntip10=b#\n");
    ASSERT_NE(d, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(iniNSections(d, "map"), 2);
    EXPECT_EQ(iniNSections(d, "nothing"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(iniNKeys(d, "tips", "tip"), 3); // an empty tip2 still counts
    EXPECT_EQ(iniNKeys(d, "only10", "tip"), 1);
    EXPECT_EQ(iniNKeys(d, "missing", "tip"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\t'iniSearch()': Key 'tip2' in 'tips' has a lenght of '0'!\n"
              "\t'iniSearch()': Key 'tip3' couldn't be found in section 'tips'!\n"
              "\t'iniSearch()': Key 'tip1' couldn't be found in section 'only10'!\n"
              "\t'iniSearch()': Section 'missing' couldn't be found!\n");
}

TEST_F(IniTest, PutReplacesInsertsOrAppends) {
    IniFile* d = load("[a]\r\nx=1#c\r\ny=old\nz=2\r\ne=\r\n[b]\r\nk=v\r\n");
    ASSERT_NE(d, nullptr);
    testing::internal::CaptureStderr();
    iniPutInt(d, "a", "x", -250);        // replaced; the "#" that ended it stays
    iniPutStr(d, "a", "y", "new");       // ended only by LF: the next line goes with it
    iniPutStr(d, "a", "e", "filled");    // empty old value: plain insertion
    iniPutStr(d, "b", "fresh", "two w"); // new key: first line of its section, blanks kept
    iniPutStr(d, "c", "k", "1");         // new section at the end
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d->data, "[a]\r\nx=-250#c\r\ny=new\r\ne=filled\r\n"
                       "[b]\nfresh=two w\r\nk=v\r\n"
                       "\n[c]\nk=1\n");
    EXPECT_EQ(iniGetStr(d, "b", "fresh", ""), "two w");
    EXPECT_EQ(iniGetInt(d, "c", "k", 0), 1);
    EXPECT_EQ(err, "\t'iniSearch()': Key 'e' in 'a' has a lenght of '0'!\n"
                   "\t'iniSearch()': Key 'e' in 'a' has a lenght of '0'!\n"
                   "\t'iniSearch()': Key 'fresh' couldn't be found in section 'b'!\n"
                   "\t'iniSearch()': Section 'c' couldn't be found!\n");
}

TEST_F(IniTest, SaveAndReload) {
    IniFile* d = load("[s]\r\nk = 1 #\r\n", "orig.dat");
    ASSERT_NE(d, nullptr);
    testing::internal::CaptureStderr();
    iniPutInt(d, "s", "k", 77);
    iniPutStr(d, "s", "name", "a%b");
    iniSave(d, "copy.dat");
    EXPECT_EQ(testReadFile("copy.dat"), "[s]\nname=a%b\r\nk=77#\r\n");
    EXPECT_EQ(testReadFile("orig.dat"), "[s]\r\nk = 1 #\r\n"); // saved elsewhere only
    iniSave(d, nullptr);
    EXPECT_EQ(testReadFile("orig.dat"), "[s]\nname=a%b\r\nk=77#\r\n");

    IniFile* back = load(testReadFile("copy.dat"), "again.dat");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(iniGetInt(back, "s", "k", 0), 77);
    EXPECT_EQ(iniGetStr(back, "s", "name", ""), "a b");

    // A path that cannot be written: nothing written, nothing said, the document untouched.
    const std::string before = d->data;
    iniSave(d, "no/such/folder/x.dat");
    EXPECT_EQ(testReadFile("no/such/folder/x.dat"), "");
    EXPECT_EQ(d->data, before);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\t'iniSearch()': Key 'name' couldn't be found in section 's'!\n");
}

TEST_F(IniTest, BlanksAreDroppedEverywhere) {
    IniFile* d = load("[ my\tsec ]\r\n na me = 1 2\t3 #\r\n s = a b%c \r\n");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->data, "[mysec]\r\nname=123#\r\ns=ab%c\r\n");
    EXPECT_EQ(iniGetInt(d, "mysec", "name", 0), 123);
    EXPECT_EQ(iniGetStr(d, "mysec", "s", ""), "ab c");
}

TEST_F(IniTest, AZeroByteEndsTheDocument) {
    IniFile* d = load(std::string("[s]\na=1#\n\0b=2#\n[t]\n", 19));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->data, "[s]\na=1#\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(iniGetInt(d, "s", "a", 0), 1);
    EXPECT_EQ(iniGetInt(d, "s", "b", 0), 0);
    EXPECT_EQ(iniSection(d, "t"), 0);
    testing::internal::GetCapturedStderr();
    // Names carry no zero byte into the text either.
    iniPutStr(d, "s", std::string("c\0x", 3), std::string("3\0y", 3));
    EXPECT_EQ(d->data.find('\0'), std::string::npos);
    EXPECT_EQ(iniGetInt(d, "s", "c", 0), 3);
}

TEST_F(IniTest, LoadKeepsTheFirstLimitNonBlankCharacters) {
    // Exactly the limit of non-blank characters, padded with blanks, ending in "last=9".
    const std::string head = "[s]\n";
    const std::string tail = "\nlast=9";
    std::string filler(size_t(INI_LOAD_LIMIT) - head.size() - tail.size(), 'y');
    std::string blanks;
    for (int i = 0; i < 1000; i++)
        blanks += " \t";
    IniFile* whole = load(head + blanks + filler + blanks + tail + "  \t", "whole.dat");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(long(whole->data.size()), INI_LOAD_LIMIT);
    EXPECT_EQ(iniGetInt(whole, "s", "last", -1), 9);

    // One character more and the "9" falls off, silently.
    testing::internal::CaptureStderr();
    IniFile* cut = load(head + filler + "y" + tail + "\r\n[more]\n", "cut.dat");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(err, "");
    EXPECT_EQ(long(cut->data.size()), INI_LOAD_LIMIT);
    EXPECT_EQ(cut->data, (head + filler + "y" + tail).substr(0, size_t(INI_LOAD_LIMIT)));
    testing::internal::CaptureStderr();
    EXPECT_EQ(iniGetInt(cut, "s", "last", -1), -1);
    EXPECT_EQ(iniSection(cut, "more"), 0);
    testing::internal::GetCapturedStderr();
}

void everyOperation(IniFile* d) {
    long len = 3;
    EXPECT_EQ(iniSearch(d, "s", "k", &len), -1);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(iniGetMark(d, 0, "#", 1), 0);
    EXPECT_EQ(iniGetInt(d, "s", "k", 4), 4);
    EXPECT_EQ(iniGetDouble(d, "s", "k", 0.25), 0.25);
    EXPECT_EQ(iniGetChar(d, "s", "k", 'c'), 'c');
    EXPECT_EQ(iniGetStr(d, "s", "k", "d%ef"), "d%ef");
    EXPECT_EQ(iniSection(d, "s"), 0);
    EXPECT_EQ(iniKey(d, "s", "k"), 0);
    EXPECT_EQ(iniNSections(d, "s"), 0);
    EXPECT_EQ(iniNKeys(d, "s", "k"), 0);
    iniPutStr(d, "s", "k", "v");
    iniPutInt(d, "s", "k", 1);
    iniSave(d, "null.dat");
    iniSave(d, nullptr);
    iniClose(d);
}

TEST_F(IniTest, MissingFileGivesANullDocumentThatAnswersDefaults) {
    testing::internal::CaptureStderr();
    IniFile* d = iniLoad("game/nothing.dat");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "'iniLoad()': 'game/nothing.dat' couldn't be opened!\n");
    ASSERT_EQ(d, nullptr);
    EXPECT_EQ(stderrOf(everyOperation, d), "");
    EXPECT_EQ(testReadFile("null.dat"), "");
    // A folder is no document either.
    testWriteFile("folder/inside.dat", "x");
    testing::internal::CaptureStderr();
    EXPECT_EQ(iniLoad("folder"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "'iniLoad()': 'folder' couldn't be opened!\n");
}

TEST_F(IniTest, CarriageReturnEndsAValueOnlyOnTheHandheld) {
    const std::string bytes = "[s]\r\nv=abc\r\nw=1\r\n";
    IniFile* raw = load(bytes, "raw.dat");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(iniGetStr(raw, "s", "v", ""), "abc");

    headlessSetTextMode(1);
    IniFile* text = load(bytes, "text.dat");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->data, "[s]\nv=abc\nw=1\n");
    EXPECT_EQ(iniGetStr(text, "s", "v", ""), "abc\nw=1\n");
    EXPECT_EQ(iniGetInt(text, "s", "w", 0), 1);
    // Written back as the desktop writes text: the same bytes as the file it came from.
    iniSave(text, nullptr);
    EXPECT_EQ(testReadFile("text.dat"), bytes);
}

} // namespace
