/*
 * Checks base64Encode and base64Decode against published vectors, against each other, and against
 * malformed text. The decoder returns a result with ok(), error and value, so the tests look at
 * ok() before they trust the value. Round trips cover lengths and byte values that the fixed
 * vectors miss, while the rejection table pins what an error message must mention.
 */
#include "platform/crypto/base64.h"

#include "tests/platform/crypto/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::crypto {
namespace {

using testing::bytesOf;

// RFC 4648 section 10.
const struct {
  const char* plain;
  const char* encoded;
} kRfc4648[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesRfc4648Vectors) {
  for (const auto& c : kRfc4648) EXPECT_EQ(base64Encode(bytesOf(c.plain)), c.encoded) << c.plain;
}

TEST(Base64, DecodesRfc4648Vectors) {
  for (const auto& c : kRfc4648) {
    const auto decoded = base64Decode(c.encoded);
    ASSERT_TRUE(decoded.ok()) << c.encoded << ": " << decoded.error;
    EXPECT_EQ(std::string(decoded.value.begin(), decoded.value.end()), c.plain);
  }
}

TEST(Base64, UsesTheStandardAlphabetForTheLastTwoSymbols) {
  // The 24 bits split into 6-bit groups 111110 111110 111111 111111, which are 62, 62, 63 and 63:
  // the two symbols in which base64 alphabets commonly differ.
  const std::vector<std::uint8_t> bytes = {0xfb, 0xef, 0xff};
  EXPECT_EQ(base64Encode(bytes), "++//");
  const auto decoded = base64Decode("++//");
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value, bytes);
}

TEST(Base64, EveryByteValueAndLengthRoundTrips) {
  std::vector<std::uint8_t> bytes;
  // The vector grows by one byte after each check, so lengths 0 to 299 are tried, starting with
  // empty input.
  for (int n = 0; n < 300; ++n) {
    const std::string text = base64Encode(bytes);
    EXPECT_EQ(text.size(), base64EncodedLength(bytes.size()));
    const auto decoded = base64Decode(text);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.value, bytes) << "length " << n;
    // 151 is odd, so n * 151 + 7 modulo 256 runs through all 256 byte values before it repeats.
    bytes.push_back(static_cast<std::uint8_t>(n * 151 + 7));
  }
}

TEST(Base64, DecoderSkipsWhiteSpaceAnywhere) {
  // The last text puts a space between the two padding signs, where skipping has to work as well.
  const char* texts[] = {" Zm9v\r\nYmFy\t", "Zm9vYmFy\n", "Z m 9 v Y m F y", "Zm9vYg= =\r\n"};
  const char* plains[] = {"foobar", "foobar", "foobar", "foob"};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const auto decoded = base64Decode(texts[i]);
    ASSERT_TRUE(decoded.ok()) << texts[i] << ": " << decoded.error;
    EXPECT_EQ(std::string(decoded.value.begin(), decoded.value.end()), plains[i]);
  }
}

TEST(Base64, DecoderRejectsMalformedTextNamingTheProblem) {
  const struct {
    // A std::string with an explicit length lets a case hold a zero byte; a plain C string would
    // end there.
    std::string text;
    const char* errorMentions;
  } cases[] = {
      {"Zm9v!mFy", "'!' (0x21) at offset 4"},
      {"Zm-v", "'-' (0x2d) at offset 2"},  // the URL-safe alphabet is not this one
      {"Zm_v", "offset 2"},
      {std::string("Zm9\x80", 4), "(0x80) at offset 3"},
      {std::string("Zm\0v", 4), "(0x00) at offset 2"},
      {"Zm9", "ends inside a 4-character group"},
      {"Zm9vY", "ends inside a 4-character group"},
      {"Zg=", "incomplete '=' padding"},
      {"Z===", "misplaced '=' padding"},
      {"====", "misplaced '=' padding"},
      {"Zm9v=", "misplaced '=' padding"},
      {"Zm9=Zm9v", "data after '=' padding"},
      {"Zg==Zg==", "data after '=' padding"},
      {"Zm8==", "misplaced '=' padding"},
  };
  for (const auto& c : cases) {
    const auto decoded = base64Decode(c.text);
    EXPECT_FALSE(decoded.ok()) << c.text;
    // Matching a fragment leaves the rest of the wording free to change. Offsets count from 0, so
    // the '!' after "Zm9v" is at 4.
    EXPECT_NE(decoded.error.find(c.errorMentions), std::string::npos)
        << c.text << " gave: " << decoded.error;
    // A failed decode must not hand back the bytes it had decoded before the error.
    EXPECT_TRUE(decoded.value.empty()) << c.text;
  }
}

}  // namespace
}  // namespace engine::crypto
