/*
 * Checks HMAC-SHA1 in its two forms: the one-call hmacSha1 function and HmacSha1Key, which is
 * built once and then asked for many codes. The published vectors pin the function, and its result
 * then serves as the expected value for the key object. Digests are compared as lower-case hex in
 * the vector test and as raw values in the other.
 */
#include "platform/crypto/hmac_sha1.h"

#include "tests/platform/crypto/hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::crypto {
namespace {

using testing::bytesOf;
using testing::toHex;

std::vector<std::uint8_t> repeated(std::uint8_t value, std::size_t n) {
  return std::vector<std::uint8_t>(n, value);
}

std::vector<std::uint8_t> text(std::string_view s) {
  return {s.begin(), s.end()};
}

// RFC 2202 section 3, all seven cases: short keys, a key shorter than the digest, data
// longer than a block, and keys longer than a block, which must be hashed first.
TEST(HmacSha1, MatchesRfc2202Vectors) {
  std::vector<std::uint8_t> key25;
  // Gives the key bytes 0x01 to 0x19 in order, 25 in all.
  for (std::uint8_t i = 1; i <= 25; ++i) key25.push_back(i);

  const struct {
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> data;
    const char* mac;
  } cases[] = {
      {repeated(0x0b, 20), text("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
      {text("Jefe"), text("what do ya want for nothing?"),
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {repeated(0xaa, 20), repeated(0xdd, 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {key25, repeated(0xcd, 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {repeated(0x0c, 20), text("Test With Truncation"),
       "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {repeated(0xaa, 80), text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {repeated(0xaa, 80),
       text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Adding 1 makes the reported number match the RFC's own numbering, which starts at 1.
    EXPECT_EQ(toHex(hmacSha1(cases[i].key, cases[i].data)), cases[i].mac) << "case " << i + 1;
  }
}

TEST(HmacSha1, OneKeyServesManyMessagesAndSplitMessages) {
  const HmacSha1Key key(bytesOf("Jefe"));
  const std::string_view message = "what do ya want for nothing?";
  const Sha1Digest expected = hmacSha1(bytesOf("Jefe"), bytesOf(message));
  EXPECT_EQ(key.mac(bytesOf(message)), expected);
  EXPECT_EQ(key.mac(bytesOf(message)), expected);  // the key is not consumed by a use
  // The message is cut after "what do", 7 bytes and then 21, and the two-part call must give the
  // code of the joined 28 bytes.
  EXPECT_EQ(key.mac(bytesOf(message.substr(0, 7)), bytesOf(message.substr(7))), expected);
  // Only the last character differs, so a code that ignored the end of the message would be caught
  // here.
  EXPECT_NE(key.mac(bytesOf("what do ya want for nothing!")), expected);
}

}  // namespace
}  // namespace engine::crypto
