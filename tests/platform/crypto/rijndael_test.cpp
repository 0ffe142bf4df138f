/*
 * Checks the Rijndael block cipher for 4-word and 8-word blocks, then the CBC mode with PKCS#7
 * padding built on it. Known answers pin the raw cipher first; the CBC tests then use that cipher
 * to work out expected chaining by hand. cbcEncryptInPlace adds no padding, which lets the tests
 * craft blocks with chosen padding bytes and feed them to the padded decryption.
 */
#include "platform/crypto/cbc.h"
#include "platform/crypto/rijndael.h"

#include "tests/platform/crypto/hex.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine::crypto {
namespace {

using testing::fromHex;
using testing::toHex;

// A wrong length is reported as a non-fatal failure, since gtest's ASSERT macros cannot be used in
// a function that returns a value. The copy is bounded by the shorter of the two sizes, so the
// test can go on with a zero-filled tail.
template <std::size_t N>
std::array<std::uint8_t, N> arrayFromHex(std::string_view hex) {
  const std::vector<std::uint8_t> bytes = fromHex(hex);
  EXPECT_EQ(bytes.size(), N);
  std::array<std::uint8_t, N> out{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
  return out;
}

// AES-256 is Rijndael with this key schedule, S-box and column mixing but a 4-word block;
// the AES standard's published example (FIPS-197 appendix C.3) pins those shared parts.
TEST(Rijndael, FourWordBlockMatchesFips197Aes256Example) {
  const auto key = arrayFromHex<32>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const auto plain = arrayFromHex<16>("00112233445566778899aabbccddeeff");
  const Rijndael<4> cipher(key);
  std::array<std::uint8_t, 16> block = plain;
  // Input and output are the same buffer, so this also requires that a block can be enciphered and
  // deciphered in place.
  cipher.encryptBlock(block.data(), block.data());
  EXPECT_EQ(toHex(block), "8ea2b7ca516745bfeafc49904b496089");
  cipher.decryptBlock(block.data(), block.data());
  EXPECT_EQ(block, plain);
}

// Known answers for the 256-bit block with a 256-bit key, produced with an independent
// Rijndael implementation (libmcrypt's "rijndael-256" in ECB mode). They fix the row
// shifts 0, 1, 3, 4 and the round constants beyond the tenth, which AES never uses.
TEST(Rijndael256, MatchesKnownAnswers) {
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"0000000000000000000000000000000000000000000000000000000000000000",
       "0000000000000000000000000000000000000000000000000000000000000000",
       "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "623d2bd4ca3796dc3d02ecf2f37fb637fd3da58509cebb67ab9265b04db51e7d"},
      {"8000000000000000000000000000000000000000000000000000000000000000",
       "0000000000000000000000000000000000000000000000000000000000000000",
       "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"},
      {"0000000000000000000000000000000000000000000000000000000000000000",
       "0000000000000000000000000000000000000000000000000000000000000001",
       "4e76ca69967125a9636f3554229556f6e2b2351cb4fd10b4e052afd85bebdfa8"},
      {"fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0efeeedecebeae9e8e7e6e5e4e3e2e1e0",
       "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff",
       "97a80474e9892dc2aead961d4abc6338ddd8ae064f379befc4d6adc100e7e962"},
  };
  for (const auto& c : cases) {
    const Rijndael256 cipher(arrayFromHex<32>(c.key));
    const auto plain = arrayFromHex<32>(c.plain);
    // Separate buffers are used here, so the input stays intact for the comparison after
    // decryption.
    std::array<std::uint8_t, 32> out{};
    cipher.encryptBlock(plain.data(), out.data());
    EXPECT_EQ(toHex(out), c.cipher) << "key " << c.key;
    std::array<std::uint8_t, 32> back{};
    cipher.decryptBlock(out.data(), back.data());
    EXPECT_EQ(back, plain) << "key " << c.key;
  }
}

// Holds one fixed key and one fixed initialisation vector for the CBC tests. Both are 32 bytes,
// because the vector must be as long as the 256-bit block.
class Rijndael256Cbc : public ::testing::Test {
protected:
  std::array<std::uint8_t, 32> key_ =
      arrayFromHex<32>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  std::array<std::uint8_t, 32> iv_ =
      arrayFromHex<32>("f0e0d0c0b0a090807060504030201000ffeeddccbbaa99887766554433221100");
};

TEST_F(Rijndael256Cbc, PaddingAlwaysAddsOneToThirtyTwoBytes) {
  // The lengths sit on and around block boundaries. With 31 bytes, one byte of padding fills the
  // block and gives 32; with 32 bytes, a whole block of padding is added and gives 64; empty input
  // still gives 32.
  for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 64u, 100u}) {
    const std::vector<std::uint8_t> plain(length, 0x41);
    const auto cipherText = rijndael256CbcPkcs7Encrypt(key_, iv_, plain);
    EXPECT_EQ(cipherText.size(), (length / 32 + 1) * 32) << "length " << length;
    const auto back = rijndael256CbcPkcs7Decrypt(key_, iv_, cipherText);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.value, plain);
  }
}

// The first block is chained with the vector and each later one with the cipher block
// before it, so equal plain blocks encipher differently.
TEST_F(Rijndael256Cbc, ChainsEachBlockWithThePreviousCipherBlock) {
  std::vector<std::uint8_t> data(96, 0x5a);
  // Three equal blocks go in with no padding, so data keeps its 96 bytes and is overwritten with
  // cipher text.
  cbcEncryptInPlace(Rijndael256(key_), iv_, data);

  const Rijndael256 cipher(key_);
  std::array<std::uint8_t, 32> expected{};
  const std::uint8_t* previous = iv_.data();
  for (int b = 0; b < 3; ++b) {
    // Every plain byte is 0x5a, so the chained input is 0x5a XOR the matching byte of the vector
    // or of the previous cipher block.
    for (int i = 0; i < 32; ++i) expected[i] = static_cast<std::uint8_t>(0x5a ^ previous[i]);
    cipher.encryptBlock(expected.data(), expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), data.begin() + 32 * b)) << "block " << b;
    // This points into data, which already holds cipher text, so the next round chains with the
    // actual output and not with the value computed here.
    previous = data.data() + 32 * b;
  }
}

TEST_F(Rijndael256Cbc, DecryptionRejectsBadShapesAndBadPadding) {
  const std::vector<std::uint8_t> plain = {1, 2, 3};
  // Three bytes pad to a single 32-byte block; dropping its last byte gives the 31-byte case
  // below.
  const auto good = rijndael256CbcPkcs7Encrypt(key_, iv_, plain);

  // Cipher blocks whose last deciphered byte is chosen: 0, 33, or a run of bytes that
  // does not match its length.
  auto withPlainBlock = [&](std::array<std::uint8_t, 32> block) {
    std::vector<std::uint8_t> data(block.begin(), block.end());
    // The block is enciphered exactly as given, without padding, so its last byte is what the
    // decryption will read as the padding length.
    cbcEncryptInPlace(Rijndael256(key_), iv_, data);
    return data;
  };
  std::array<std::uint8_t, 32> zeroLength{};
  std::array<std::uint8_t, 32> tooLong{};
  // A padding length may be 1 to 32, so 33 is the first value above the range, as 0 is the first
  // below it.
  tooLong[31] = 33;
  std::array<std::uint8_t, 32> mismatched{};
  for (int i = 28; i < 32; ++i) mismatched[i] = 4;
  // The last byte still says 4, a valid length, but the four final bytes are now 3, 4, 4, 4. Only
  // a check of the whole run can notice this.
  mismatched[28] = 3;
  std::array<std::uint8_t, 32> wholeBlock{};
  wholeBlock.fill(32);

  const struct {
    const char* name;
    // The vector is held as a std::vector, not a fixed array, so that a case can pass one of 16
    // bytes.
    std::vector<std::uint8_t> iv;
    std::vector<std::uint8_t> cipherText;
    const char* errorMentions;
  } cases[] = {
      {"short vector", std::vector<std::uint8_t>(iv_.begin(), iv_.begin() + 16), good,
       "initialisation vector is 16 bytes"},
      {"empty cipher text", {iv_.begin(), iv_.end()}, {}, "cipher text is 0 bytes"},
      {"partial block", {iv_.begin(), iv_.end()}, {good.begin(), good.end() - 1}, "cipher text is 31 bytes"},
      {"padding of 0", {iv_.begin(), iv_.end()}, withPlainBlock(zeroLength), "padding length 0"},
      {"padding of 33", {iv_.begin(), iv_.end()}, withPlainBlock(tooLong), "padding length 33"},
      {"padding bytes differ", {iv_.begin(), iv_.end()}, withPlainBlock(mismatched), "differ"},
  };
  for (const auto& c : cases) {
    const auto result = rijndael256CbcPkcs7Decrypt(key_, c.iv, c.cipherText);
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << c.name << ": " << result.error;
  }

  // A block made only of padding is valid and leaves nothing.
  const auto empty = rijndael256CbcPkcs7Decrypt(key_, iv_, withPlainBlock(wholeBlock));
  // All 32 bytes hold 32, the upper limit of the range, so this also guards against a check that
  // refuses the largest legal length.
  ASSERT_TRUE(empty.ok()) << empty.error;
  EXPECT_TRUE(empty.value.empty());
}

}  // namespace
}  // namespace engine::crypto
