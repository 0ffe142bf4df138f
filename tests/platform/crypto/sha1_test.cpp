#include "platform/crypto/sha1.h"

#include "tests/platform/crypto/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::crypto {
namespace {

using testing::bytesOf;
using testing::toHex;

struct DigestCase {
  std::string message;
  std::size_t repeat;
  const char* digest;
};

// RFC 3174 section 7.3, plus the empty message.
const DigestCase kRfc3174[] = {
    {"abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {"01234567012345670123456701234567", 20, "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
    {"", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
};

TEST(Sha1, MatchesRfc3174Vectors) {
  for (const DigestCase& c : kRfc3174) {
    std::string message;
    for (std::size_t i = 0; i < c.repeat; ++i) message += c.message;
    EXPECT_EQ(toHex(sha1(message)), c.digest) << c.message << " x" << c.repeat;
  }
}

// Lengths either side of the point where the length field no longer fits in the last
// block (55/56) and of the block size itself; digests from an independent implementation.
TEST(Sha1, PadsCorrectlyAroundBlockBoundaries) {
  const struct {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {55, "ddf57317ef34bfee3b6df83d359098930eb278bc"},
      {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
      {63, "c55856749bef509bdfe6bfebfc7bf4e793e82132"},
      {64, "bede92be29c3874e1b54ddc77988d606fc857a8e"},
      {65, "b05a80522b053d6dc7e0a517d0e70212c7dad11f"},
      {119, "504e27376a6e0f0dba8295b85cb25dc4dfa17d23"},
      {120, "82134b02fb3f702491be9bed581eeab59334acb2"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> message(c.length);
    for (std::size_t i = 0; i < c.length; ++i) message[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(toHex(sha1(message)), c.digest) << "length " << c.length;
  }
}

TEST(Sha1, SplittingTheInputAnywhereGivesTheSameDigest) {
  std::string message;
  for (int i = 0; i < 300; ++i) message += static_cast<char>(i * 13);
  const Sha1Digest whole = sha1(message);
  for (std::size_t chunk : {1u, 3u, 20u, 63u, 64u, 65u, 129u}) {
    Sha1 h;
    for (std::size_t at = 0; at < message.size(); at += chunk) {
      h.update(std::string_view(message).substr(at, chunk));
    }
    EXPECT_EQ(h.finish(), whole) << "chunks of " << chunk;
  }
}

}  // namespace
}  // namespace engine::crypto

namespace {

// The processor's SHA instructions and the portable rounds must agree on every block; the
// vectors above only reach the path that this machine takes.
TEST(Sha1, InstructionPathMatchesPortableRounds) {
  if (!engine::crypto::sha1UsesProcessorInstructions()) GTEST_SKIP() << "this processor has no SHA instructions";
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int trial = 0; trial < 200; ++trial) {
    std::uint32_t words[16];
    for (auto& w : words) w = next();
    engine::crypto::Sha1State fast = engine::crypto::kSha1InitialState;
    for (auto& s : fast) s ^= next();
    engine::crypto::Sha1State portable = fast;
    engine::crypto::sha1Compress(fast, words);
    engine::crypto::sha1CompressPortable(portable, words);
    ASSERT_EQ(fast, portable) << "trial " << trial;
  }
}

}  // namespace
