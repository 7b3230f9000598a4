// The level hash of recordings: the published test vectors, the lengths on either side of the
// padding's block boundary, and bytes with the high bit set.
#include "race/sha256.h"

#include <gtest/gtest.h>

namespace {

TEST(Sha256, KnownVectorsAndPaddingBoundaries) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // The length still fits the last block at 55 bytes, needs one more at 56; a whole block.
        {std::string(55, '0'), "9f8ef876f51f5313c91cc3f6b8119af09d8bbdd72098fa149b2780eb3591d6be"},
        {std::string(56, '0'), "bd03ac1428f0ea86f4b83a731ffc7967bb82866d8545322f888d2f6e857ffc18"},
        {std::string(64, '0'), "60e05bd1b195af2f94112fa7197a5c88289058840ce7c6df9693756bc6250f55"},
        {std::string(119, '0'), "c4487f9d6420e35698f9d9b4952e0a9f4735b0ce1729cdc68672ff30f20c6af2"},
        {std::string(120, '0'), "09719c55365a950c92a06122b6ce2634e3ce9b6dbcde1827171941658c7eedab"},
        {"\xff\x00\x80"s, "ef192b7af54e943f206ab27075ec1805384c972c9959fc5820f1fa7d5268fcef"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

} // namespace
