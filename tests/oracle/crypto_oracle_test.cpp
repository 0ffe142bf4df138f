// Our SHA-1, HMAC, PBKDF2, Base64 and Rijndael-256-CBC against independent
// implementations over random inputs, and the save-file format in both directions: texts
// made entirely by the other implementations are read by Security::Decrypt, and texts
// from Security::Encrypt are read back by them. Inputs come from a fixed seed so that a
// failure repeats.
#include "framework/data/security.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/cbc.h"
#include "platform/crypto/hmac_sha1.h"
#include "platform/crypto/pbkdf2.h"
#include "platform/crypto/sha1.h"

#include <gtest/gtest.h>
#include <mcrypt.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

namespace crypto = engine::crypto;
using Bytes = std::vector<std::uint8_t>;

// The one source of inputs in each test. Every draw advances the same engine, so adding, removing
// or reordering draws changes all the cases after it, even with the same seed.
class Random {
public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // Both ends are included: upTo(130) can give 0 as well as 130.
  std::size_t upTo(std::size_t max) { return std::uniform_int_distribution<std::size_t>(0, max)(engine_); }
  Bytes bytes(std::size_t n) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(engine_());
    return out;
  }
  // The index stops at N - 1 because upTo includes its maximum.
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) { return items[upTo(N - 1)]; }
  // Random text mixing one- to four-byte UTF-8 characters.
  std::string utf8Text(std::size_t characters) {
    // The pieces take from one to four bytes each, so a text's byte count is usually larger than
    // the number of characters asked for.
    static const char* pieces[] = {"a", "Z", "7", " ", "{", "\"", "é", "ệ", "日", "€", "🏃", "ß"};
    std::string out;
    for (std::size_t i = 0; i < characters; ++i) out += pick(pieces);
    return out;
  }

private:
  std::mt19937_64 engine_;
};

// libmcrypt's CBC mode keeps its chaining value between calls, so each use opens a fresh
// module, as the format's every file starts from its own vector.
class McryptRijndael256Cbc {
public:
  McryptRijndael256Cbc(const std::uint8_t* key, const std::uint8_t* iv) {
    // The library's parameters are pointers to non-const char, hence the casts on the literals.
    module_ = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr,
                                 const_cast<char*>("cbc"), nullptr);
    if (module_ == MCRYPT_FAILED) throw std::runtime_error("libmcrypt has no rijndael-256 cbc");
    // The 32-byte block is checked because the name alone does not prove it: AES is Rijndael with
    // a 16-byte block, and the copies below rely on 32 bytes for both key and vector.
    if (mcrypt_enc_get_block_size(module_) != 32 || mcrypt_enc_get_iv_size(module_) != 32) {
      throw std::runtime_error("libmcrypt rijndael-256 does not have a 32-byte block");
    }
    // Copies, because the init call takes non-const pointers while the caller's key and vector are
    // const.
    Bytes k(key, key + 32), v(iv, iv + 32);
    if (mcrypt_generic_init(module_, k.data(), 32, v.data()) < 0) {
      throw std::runtime_error("mcrypt_generic_init failed");
    }
  }
  ~McryptRijndael256Cbc() {
    mcrypt_generic_deinit(module_);
    mcrypt_module_close(module_);
  }
  McryptRijndael256Cbc(const McryptRijndael256Cbc&) = delete;
  McryptRijndael256Cbc& operator=(const McryptRijndael256Cbc&) = delete;

  // Works in place and adds no padding, so the data must be a whole number of 32-byte blocks. It
  // returns void because ASSERT_EQ needs that; a failed assertion leaves only this method, not the
  // test that called it.
  void encrypt(Bytes& data) { ASSERT_EQ(mcrypt_generic(module_, data.data(), static_cast<int>(data.size())), 0); }
  void decrypt(Bytes& data) { ASSERT_EQ(mdecrypt_generic(module_, data.data(), static_cast<int>(data.size())), 0); }

private:
  MCRYPT module_;
};

Bytes opensslPbkdf2(const Bytes& password, const Bytes& salt, int iterations, std::size_t length) {
  Bytes out(length);
  EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(password.data()),
                                   static_cast<int>(password.size()), salt.data(),
                                   static_cast<int>(salt.size()), iterations,
                                   static_cast<int>(length), out.data()),
            1);
  return out;
}

std::string opensslBase64(const Bytes& data) {
  // Four characters for each started group of three bytes, plus one for the terminating zero that
  // EVP_EncodeBlock writes. Four bytes need 4 * 2 + 1 = 9; the call returns 8, and the resize
  // drops the zero.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes opensslUnbase64(const std::string& text) {
  // Every four characters decode to at most three bytes, and the library fills all three even
  // where there is padding.
  Bytes out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  EXPECT_GE(n, 0) << "not Base64: " << text;
  // EVP_DecodeBlock counts the bytes that '=' padding stands for; drop them.
  std::size_t length = static_cast<std::size_t>(std::max(n, 0));
  // For "QQ==" the library counts 3 bytes; both conditions hold, so the length drops to 1.
  if (!text.empty() && text.back() == '=') --length;
  if (text.size() > 1 && text[text.size() - 2] == '=') --length;
  out.resize(length);
  return out;
}

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(CryptoOracle, Sha1AndHmacMatchTheSystemLibrary) {
  Random random(0x5a17);
  for (int i = 0; i < 300; ++i) {
    const Bytes message = random.bytes(random.upTo(1000));
    std::array<std::uint8_t, 20> expected{};
    SHA1(message.data(), message.size(), expected.data());

    crypto::Sha1 ours;
    for (std::size_t at = 0; at < message.size();) {
      // Feeds the message in pieces of 1 to 131 bytes, so that updates end inside, on and beyond
      // SHA-1's 64-byte blocks. The 1 added keeps the loop moving, and the minimum keeps the last
      // piece within the message. An empty message goes to finish() without any update.
      const std::size_t n = std::min(message.size() - at, 1 + random.upTo(130));
      ours.update(std::span(message).subspan(at, n));
      at += n;
    }
    ASSERT_EQ(ours.finish(), expected) << "message of " << message.size() << " bytes";

    // HMAC hashes a key longer than the block first, so lengths on both sides of 64 exercise both
    // paths.
    const Bytes key = random.bytes(random.upTo(150));  // past the 64-byte block too
    unsigned int macLength = 0;
    std::array<std::uint8_t, 20> expectedMac{};
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), message.data(), message.size(),
         expectedMac.data(), &macLength);
    ASSERT_EQ(macLength, 20u);
    ASSERT_EQ(crypto::hmacSha1(key, message), expectedMac)
        << "key of " << key.size() << " bytes, message of " << message.size();
  }
}

TEST(CryptoOracle, Pbkdf2MatchesTheSystemLibrary) {
  Random random(0xb0bf2);
  const int iterationCounts[] = {1, 2, 3, 17, 1000};
  // SHA-1 gives 20 bytes for each derived block, so 19, 20 and 21 lie around one block and 40 and
  // 41 around two. A length of 41 takes three blocks and keeps one byte of the last.
  const std::size_t lengths[] = {1, 19, 20, 21, 32, 40, 41, 64, 100};
  for (int i = 0; i < 120; ++i) {
    const Bytes password = random.bytes(random.upTo(100));
    const Bytes salt = random.bytes(random.upTo(80));
    const int iterations = random.pick(iterationCounts);
    const std::size_t length = random.pick(lengths);

    Bytes ours(length);
    // The size of the output buffer tells the function how many bytes to derive.
    crypto::pbkdf2HmacSha1(password, salt, static_cast<std::uint32_t>(iterations), ours);
    ASSERT_EQ(ours, opensslPbkdf2(password, salt, iterations, length))
        << "password " << password.size() << " bytes, salt " << salt.size() << ", c=" << iterations
        << ", dkLen=" << length;
  }
}

TEST(CryptoOracle, Base64MatchesTheSystemLibrary) {
  Random random(0xba5e64);
  for (int i = 0; i < 300; ++i) {
    const Bytes data = random.bytes(random.upTo(200));
    const std::string expected = opensslBase64(data);
    ASSERT_EQ(crypto::base64Encode(data), expected);
    // Decoding starts from the library's text, so it is tested on input that our encoder did not
    // make.
    const auto decoded = crypto::base64Decode(expected);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.value, data);
  }
}

TEST(CryptoOracle, Rijndael256CbcMatchesLibmcryptBothWays) {
  Random random(0x256256);
  for (int i = 0; i < 200; ++i) {
    const Bytes key = random.bytes(32), iv = random.bytes(32);
    // One to 64 blocks, 32 to 2048 bytes. The length has to be a multiple of 32 because neither
    // side pads here.
    const Bytes plain = random.bytes(32 * (1 + random.upTo(63)));
    const crypto::Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
    const std::span<const std::uint8_t, 32> ivSpan(iv.data(), 32);

    Bytes ours = plain;
    crypto::cbcEncryptInPlace(cipher, ivSpan, ours);
    Bytes theirs = plain;
    // The temporary lives for this one statement, so the decryption further down starts with its
    // own module and the original vector.
    McryptRijndael256Cbc(key.data(), iv.data()).encrypt(theirs);
    ASSERT_EQ(ours, theirs) << "case " << i << ", " << plain.size() << " bytes";

    // Each side now deciphers the other's output: ours takes libmcrypt's bytes, and libmcrypt
    // takes ours.
    crypto::cbcDecryptInPlace(cipher, ivSpan, theirs);
    ASSERT_EQ(theirs, plain) << "case " << i;
    McryptRijndael256Cbc(key.data(), iv.data()).decrypt(ours);
    ASSERT_EQ(ours, plain) << "case " << i;
  }
}

// The whole save format built from the other implementations, padding added by hand.
std::string foreignEncrypt(Random& random, const std::string& text, const std::string& passPhrase) {
  const Bytes salt = random.bytes(32), iv = random.bytes(32);
  // The iteration count comes from Security itself, so both sides derive the key with the same
  // number of rounds.
  const Bytes key = opensslPbkdf2(bytesOf(passPhrase), salt, Plumvane::Security::DerivationIterations, 32);
  Bytes body = bytesOf(text);
  // Always 1 to 32 bytes, each holding the count: 5 bytes of text get 27 bytes of value 27, while
  // 32 bytes of text get a full block of 32s. The reader can therefore always take the last byte
  // as the count.
  const std::size_t padding = 32 - body.size() % 32;
  body.insert(body.end(), padding, static_cast<std::uint8_t>(padding));
  McryptRijndael256Cbc(key.data(), iv.data()).encrypt(body);

  // The layout is 32 bytes of salt, 32 bytes of vector, then the ciphertext. Salt and vector
  // travel in the clear because the reader needs them to derive the key and start the chain.
  Bytes data = salt;
  data.insert(data.end(), iv.begin(), iv.end());
  data.insert(data.end(), body.begin(), body.end());
  return opensslBase64(data);
}

std::string foreignDecrypt(const std::string& encoded, const std::string& passPhrase) {
  const Bytes data = opensslUnbase64(encoded);
  // The least possible size is 96: salt, vector and one block, since even an empty text is padded
  // to a full block. The check also keeps the fixed offsets below within the data.
  if (data.size() < 96 || data.size() % 32 != 0) {
    ADD_FAILURE() << "enciphered data of " << data.size() << " bytes";
    return {};
  }
  const Bytes salt(data.begin(), data.begin() + 32);
  const Bytes key = opensslPbkdf2(bytesOf(passPhrase), salt, Plumvane::Security::DerivationIterations, 32);
  Bytes body(data.begin() + 64, data.end());
  // The vector is read where it lies, at bytes 32 to 63.
  McryptRijndael256Cbc(key.data(), data.data() + 32).decrypt(body);
  const std::size_t padding = body.back();
  EXPECT_TRUE(padding >= 1 && padding <= 32) << "padding " << padding;
  // The value of every padding byte is checked, not only the last one, which a reader could get by
  // with.
  for (std::size_t i = body.size() - padding; i < body.size(); ++i) EXPECT_EQ(body[i], padding);
  return std::string(body.begin(), body.end() - static_cast<std::ptrdiff_t>(padding));
}

TEST(CryptoOracle, SaveFormatIsReadAndWrittenCompatibly) {
  Random random(0x5a7ef11e);
  // Most counts lie around the 32-byte block, but they are characters; several-byte ones shift the
  // byte length, so the exact block case is set by hand below.
  const std::size_t characterCounts[] = {0, 1, 8, 31, 32, 33, 64, 100, 400};
  for (int i = 0; i < 30; ++i) {
    std::string text = random.utf8Text(random.pick(characterCounts));
    if (i == 1) text = std::string(32, 'x');  // exactly one block of text: a whole padding block
    // One to 13 characters, so the pass phrase is never empty.
    const std::string passPhrase = random.utf8Text(1 + random.upTo(12));

    // The two directions are tested apart, so an error that Encrypt and Decrypt shared, and that a
    // plain round trip would hide, shows up here.
    EXPECT_EQ(Plumvane::Security::Decrypt(foreignEncrypt(random, text, passPhrase), passPhrase), text)
        << "text of " << text.size() << " bytes";
    EXPECT_EQ(foreignDecrypt(Plumvane::Security::Encrypt(text, passPhrase), passPhrase), text)
        << "text of " << text.size() << " bytes";
  }
}

}  // namespace
