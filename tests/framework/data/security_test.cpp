#include "framework/data/security.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/cbc.h"
#include "platform/crypto/pbkdf2.h"
#include "tests/platform/crypto/hex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Plumvane {
namespace {

namespace crypto = engine::crypto;
using crypto::testing::bytesOf;

constexpr const char* kPassPhrase = "Wxyz2024";

std::vector<std::uint8_t> decodeOrFail(const std::string& text) {
  auto decoded = crypto::base64Decode(text);
  EXPECT_TRUE(decoded.ok()) << decoded.error;
  return decoded.value;
}

// Made outside this code base, with a general-purpose crypto library's PBKDF2-HMAC-SHA1
// (1000 iterations, 32-byte key) and libmcrypt's "rijndael-256" in CBC mode, padding
// added by hand: a save file from another build of the format, with fixed salt and vector.
constexpr const char* kForeignRecord =
    R"({"nCoins":120,"level":3,"playCount":7,"nTablets":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy","Ninja"],"currentSkin":1})";
constexpr const char* kForeignRecordBlob =
    "Wn8QNc7jhFlyFyjN5rtccQovwOW+U3QJIseYvVZrDCHDmHXSrwThvhvwTSqHXDmWc8ilAt+0Ee5LIP1aN4xpxvJ6v5s9"
    "sHd7LqKqXBRcwveHr3lKUzs33XlIVe+N6FeYeNFRU9mdSPLg40Ac5cF0j4UQjYl8BSrvP6X6JJVydkyVpK//4B4PCKOd"
    "9dY+VGiqzJj92zxwtbEaw/h3XO/K1r0D5L7PDy9z36TJhFBQfcKPJN52oeMMPq08+SXZnboc";
constexpr const char* kForeignUnicode = "Lv. 7 — Ngọc, 日本語, 🏃";
constexpr const char* kForeignUnicodeBlob =
    "Wn8QNc7jhFlyFyjN5rtccQovwOW+U3QJIseYvVZrDCHDmHXSrwThvhvwTSqHXDmWc8ilAt+0Ee5LIP1aN4xpxrsOYDY1"
    "2EekAbrkPOsshdQ1tma1iwpC6onjWSTzkPdB3jUVjSXa6yoio2ck0sXLWkDxPGVXy57LZojd6uvIPpw=";

TEST(Security, ReadsTextsEncipheredByAnIndependentImplementation) {
  EXPECT_EQ(Security::Decrypt(kForeignRecordBlob, kPassPhrase), kForeignRecord);
  EXPECT_EQ(Security::Decrypt(kForeignUnicodeBlob, kPassPhrase), kForeignUnicode);
}

TEST(Security, EmptyTextEnciphersToOnePaddingBlock) {
  const std::string text = Security::Encrypt("", kPassPhrase);
  EXPECT_EQ(text.size(), 128u);
  EXPECT_EQ(text.find('='), std::string::npos);
  EXPECT_EQ(decodeOrFail(text).size(), 96u);
  EXPECT_EQ(Security::Decrypt(text, kPassPhrase), "");
}

// Length k = floor(L / 32) + 1 blocks, text 4 * ceil((64 + 32k) / 3) characters: a text
// of exactly 32 bytes takes two blocks, the second all padding.
TEST(Security, CipherTextLengthFollowsThePlainTextLength) {
  for (std::size_t length : {1u, 31u, 32u, 33u, 63u, 64u, 65u, 200u}) {
    const std::string plain(length, 'x');
    const std::string text = Security::Encrypt(plain, kPassPhrase);
    const std::size_t blocks = length / 32 + 1;
    EXPECT_EQ(decodeOrFail(text).size(), 64 + 32 * blocks) << "length " << length;
    EXPECT_EQ(text.size(), 4 * ((64 + 32 * blocks + 2) / 3)) << "length " << length;
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(Security::Decrypt(text, kPassPhrase), plain) << "length " << length;
  }
}

TEST(Security, EncipheringTwiceDrawsFreshSaltAndVector) {
  const std::string plain = kForeignRecord;
  const std::string first = Security::Encrypt(plain, kPassPhrase);
  const std::string second = Security::Encrypt(plain, kPassPhrase);
  EXPECT_NE(first, second);
  const auto a = decodeOrFail(first), b = decodeOrFail(second);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_FALSE(std::equal(a.begin(), a.begin() + 32, b.begin())) << "same salt";
  EXPECT_FALSE(std::equal(a.begin() + 32, a.begin() + 64, b.begin() + 32)) << "same vector";
  EXPECT_FALSE(std::equal(a.begin(), a.begin() + 32, a.begin() + 32)) << "salt reused as vector";
  EXPECT_EQ(Security::Decrypt(first, kPassPhrase), plain);
  EXPECT_EQ(Security::Decrypt(second, kPassPhrase), plain);
}

TEST(Security, TextOutsideAsciiSurvivesTheRoundTrip) {
  const char* texts[] = {"Tiếng Việt: Đã nhảy", "日本語のテキスト", "emoji 🏃‍♂️🪙", "Ünïcödé ß €"};
  for (const char* text : texts) {
    EXPECT_EQ(Security::Decrypt(Security::Encrypt(text, kPassPhrase), kPassPhrase), text);
  }
  // Non-ASCII pass phrases are taken as UTF-8 in both directions too.
  EXPECT_EQ(Security::Decrypt(Security::Encrypt("x", "Mật khẩu"), "Mật khẩu"), "x");
}

// The pass phrase and the plain text are UTF-8 in the save format; a std::string that is
// not well formed has its bad sequences replaced, one U+FFFD per maximal bad subsequence.
TEST(Security, IllFormedUtf8BecomesReplacementCharacters) {
  const struct {
    std::string input;
    std::string output;
  } cases[] = {
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
      {"\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},          // overlong
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},          // surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"end\xF0\x9F\x8F", "end\uFFFD"},                // cut off at the end
      {"\xFF\xFE", "\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Security::Decrypt(Security::Encrypt(c.input, kPassPhrase), kPassPhrase), c.output);
  }

  // Decrypt repairs on its own what another writer enciphered.
  std::array<std::uint8_t, 32> salt{}, iv{}, key{};
  iv.fill(7);
  crypto::pbkdf2HmacSha1(bytesOf(kPassPhrase), salt, Security::DerivationIterations, key);
  const std::string bad = "a\xFF" "b\xE2\x82";
  const auto body = crypto::rijndael256CbcPkcs7Encrypt(key, iv, bytesOf(bad));
  std::vector<std::uint8_t> data(salt.begin(), salt.end());
  data.insert(data.end(), iv.begin(), iv.end());
  data.insert(data.end(), body.begin(), body.end());
  EXPECT_EQ(Security::Decrypt(crypto::base64Encode(data), kPassPhrase), "a\uFFFDb\uFFFD");
}

TEST(Security, WrongPassPhraseFailsWithCryptographicError) {
  // Fixed data, so that these phrases are known to fail on padding rather than by luck.
  for (const char* wrong : {"", "Wxyz2025", "wxyz2024", "Wxyz2024 ", "Wxyz"}) {
    EXPECT_THROW(Security::Decrypt(kForeignRecordBlob, wrong), Security::CryptographicError) << wrong;
  }
  // With fresh random salts a wrong phrase can, about once in 256 times, meet padding that
  // checks; it still never yields the text.
  for (int i = 0; i < 20; ++i) {
    const std::string text = Security::Encrypt(kForeignRecord, kPassPhrase);
    try {
      EXPECT_NE(Security::Decrypt(text, "Abcd1234"), kForeignRecord);
    } catch (const Security::CryptographicError&) {
    }
  }
}

TEST(Security, MalformedInputFailsWithTheMatchingErrorKind) {
  const std::string good = Security::Encrypt("payload", kPassPhrase);
  const auto data = decodeOrFail(good);
  auto encoded = [&](std::size_t bytes) {
    return crypto::base64Encode(std::span(data).first(bytes));
  };
  std::string flippedLastBlock = kForeignRecordBlob;
  flippedLastBlock[flippedLastBlock.size() - 3] =
      flippedLastBlock[flippedLastBlock.size() - 3] == 'A' ? 'B' : 'A';

  const struct {
    const char* name;
    std::string text;
    bool formatError;
  } cases[] = {
      {"not Base64", "this is not Base64!", true},
      {"Base64 cut inside a group", good.substr(0, good.size() - 1), true},
      {"empty text", "", false},
      {"white space only", " \r\n", false},
      {"shorter than salt", encoded(20), false},
      {"salt but a short vector", encoded(48), false},
      {"salt and vector only", encoded(64), false},
      {"partial cipher block", encoded(64 + 31), false},
      {"damaged last block", flippedLastBlock, false},
  };
  for (const auto& c : cases) {
    try {
      (void)Security::Decrypt(c.text, kPassPhrase);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const Security::FormatError& e) {
      EXPECT_TRUE(c.formatError) << c.name << ": " << e.what();
    } catch (const Security::CryptographicError& e) {
      EXPECT_FALSE(c.formatError) << c.name << ": " << e.what();
    }
  }
}

TEST(Security, LineBrokenBase64IsStillRead) {
  std::string text = Security::Encrypt(kForeignRecord, kPassPhrase);
  for (std::size_t at = 76; at < text.size(); at += 78) text.insert(at, "\r\n");
  EXPECT_EQ(Security::Decrypt(" " + text + "\n", kPassPhrase), kForeignRecord);
}

TEST(Security, RandomEntropyIsFreshEachCall) {
  const auto a = Security::Generate256BitsOfRandomEntropy();
  const auto b = Security::Generate256BitsOfRandomEntropy();
  static_assert(sizeof(a) == 32);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace Plumvane
