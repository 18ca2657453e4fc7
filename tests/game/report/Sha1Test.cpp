// The digest behind the exported statements' ids, and the ids themselves.
#include "game/report/Sha1.h"
#include "game/report/Uuid.h"
#include "game/report/XapiStatements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::Sha1;
using game::Uuid;

namespace {

std::string hex(const Sha1::Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

struct Vector {
    std::string message;
    const char* digest;
};

} // namespace

// The examples of FIPS 180-4 (one block, the empty message, a message whose
// padding needs a second block, a long one), and messages that end on each
// side of the padding's edges: 55 bytes is the longest that leaves room for
// the length in its own block, 64 fills one exactly.
TEST(Sha1Test, DigestsOfKnownMessages) {
    const std::vector<Vector> vectors = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
        {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(hex(Sha1::of(v.message)), v.digest) << v.message.size() << " bytes";
}

// A message fed in pieces that straddle the blocks digests as it does whole.
TEST(Sha1Test, PiecesDigestAsTheWhole) {
    std::string message;
    for (int i = 0; i < 300; ++i) message += char(i * 37 + 11);
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(63), std::size_t(64), std::size_t(65)}) {
        Sha1 sha;
        for (std::size_t at = 0; at < message.size(); at += piece)
            sha.update(std::string_view(message).substr(at, piece));
        EXPECT_EQ(hex(sha.digest()), hex(Sha1::of(message))) << "pieces of " << piece;
    }
}

TEST(UuidTest, NameBasedIdsAreVersionFive) {
    const Uuid dns = *Uuid::parse("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_EQ(Uuid::nameBased(dns, "www.example.com").text(), "2ed6657d-e927-568b-95e1-2665a8aea6a2");
    // The statements' namespace is the one its comment says it is derived from.
    const Uuid url = *Uuid::parse("6ba7b811-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_EQ(Uuid::nameBased(url, "https://multiplyjump.example/xapi/statements").text(),
              game::XapiStatements::kStatementNamespace);
    EXPECT_EQ(Uuid::nameBased(url, "https://multiplyjump.example/xapi/facts/7x8").text(),
              "1184fb80-b887-5aeb-a779-2585fdeb740f");
    // Version 5 and the RFC's variant whatever the digest's bits there.
    for (int i = 0; i < 64; ++i) {
        const std::string text = Uuid::nameBased(dns, std::to_string(i)).text();
        EXPECT_EQ(text[14], '5') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    }
}

TEST(UuidTest, ReadsOnlyTheWrittenForm) {
    const std::optional<Uuid> upper = Uuid::parse("2ED6657D-E927-568B-95E1-2665A8AEA6A2");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->text(), "2ed6657d-e927-568b-95e1-2665a8aea6a2");
    for (const char* bad : {"", "2ed6657d-e927-568b-95e1-2665a8aea6a", "2ed6657d-e927-568b-95e1-2665a8aea6a22",
                            "2ed6657de-927-568b-95e1-2665a8aea6a2", "2ed6657d-e927-568b-95e1-2665a8aea6g2",
                            "{ed6657d-e927-568b-95e1-2665a8aea6a2", "2ed6657d+e927-568b-95e1-2665a8aea6a2"})
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
}
