#include "platform/crypto/secure_random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine::crypto {
namespace {

// More than getentropy()'s 256-byte limit per call, so the chunking is exercised.
TEST(SecureRandom, FillsRequestsLargerThanOneSystemCall) {
  std::vector<std::uint8_t> a(1000, 0), b(1000, 0);
  ASSERT_TRUE(fillSecureRandom(a).ok());
  ASSERT_TRUE(fillSecureRandom(b).ok());
  EXPECT_NE(a, b);
  // The tail past the first 256 bytes was written too: 744 zero bytes from a working
  // generator would happen with probability 256^-744.
  EXPECT_NE(std::vector<std::uint8_t>(a.begin() + 256, a.end()), std::vector<std::uint8_t>(744, 0));
  EXPECT_NE(std::vector<std::uint8_t>(a.begin() + 768, a.end()), std::vector<std::uint8_t>(232, 0));
}

}  // namespace
}  // namespace engine::crypto
