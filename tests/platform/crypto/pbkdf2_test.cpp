#include "platform/crypto/pbkdf2.h"

#include "tests/platform/crypto/hex.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace engine::crypto {
namespace {

using testing::bytesOf;
using testing::toHex;

using namespace std::string_view_literals;

// RFC 6070 section 2. The 16,777,216-iteration case is left out: it takes seconds and
// exercises nothing that the 4096-iteration cases do not.
TEST(Pbkdf2HmacSha1, MatchesRfc6070Vectors) {
  const struct {
    std::string_view password;
    std::string_view salt;
    std::uint32_t iterations;
    std::size_t length;
    const char* key;
  } cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      // Output longer than one HMAC block: the second block is cut at 5 bytes.
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      // Zero bytes inside password and salt must count as bytes, not as terminators.
      {"pass\0word"sv, "sa\0lt"sv, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> key(c.length);
    pbkdf2HmacSha1(bytesOf(c.password), bytesOf(c.salt), c.iterations, key);
    EXPECT_EQ(toHex(key), c.key) << c.password << " / " << c.iterations;
  }
}

// A shorter output is a prefix of a longer one, which is what lets the cipher take the
// first 32 bytes (one block and 12 bytes of the next).
TEST(Pbkdf2HmacSha1, ShorterOutputIsPrefixOfLongerOutput) {
  std::vector<std::uint8_t> longKey(64), shortKey(32);
  pbkdf2HmacSha1(bytesOf("pass phrase"), bytesOf("salt"), 1000, longKey);
  pbkdf2HmacSha1(bytesOf("pass phrase"), bytesOf("salt"), 1000, shortKey);
  EXPECT_TRUE(std::equal(shortKey.begin(), shortKey.end(), longKey.begin()));
}

}  // namespace
}  // namespace engine::crypto
