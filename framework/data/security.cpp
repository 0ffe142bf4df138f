/*
 * Enciphers a text under a pass phrase and back, with everything but the phrase carried in the
 * result. Encrypt draws a salt and a vector, derives the key and joins the parts before Base64;
 * Decrypt cuts them out at the same offsets and derives the same key again. Failed results from
 * the crypto helpers become exceptions here.
 */
#include "framework/data/security.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/cbc.h"
#include "platform/crypto/pbkdf2.h"
#include "platform/crypto/secure_random.h"
#include "platform/storage/utf8_text.h"

#include <algorithm>
#include <span>
#include <vector>

namespace Plumvane {
namespace {

namespace crypto = engine::crypto;

constexpr std::size_t kBlockBytes = Security::Keysize / 8;
static_assert(kBlockBytes == crypto::kCbcBlockSize && kBlockBytes == crypto::Rijndael256::kKeySize,
              "salt, initialisation vector, key and block are all Keysize / 8 bytes");

using Key = std::array<std::uint8_t, kBlockBytes>;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Both directions derive their key here, so they cannot drift apart. A different round count would
// give another key, and texts enciphered before would no longer decipher.
Key deriveKey(std::string_view passPhrase, std::span<const std::uint8_t> salt) {
  const std::string password = engine::toWellFormedUtf8(passPhrase);
  Key key;
  crypto::pbkdf2HmacSha1(bytesOf(password), salt, Security::DerivationIterations, key);
  return key;
}

void wipe(std::span<std::uint8_t> secret) { std::fill(secret.begin(), secret.end(), std::uint8_t{0}); }

}  // namespace

std::array<std::uint8_t, Security::Keysize / 8> Security::Generate256BitsOfRandomEntropy() {
  std::array<std::uint8_t, Keysize / 8> bytes{};
  if (const crypto::Status status = crypto::fillSecureRandom(bytes); !status.ok()) {
    throw CryptographicError(status.error);
  }
  return bytes;
}

std::string Security::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  // Drawn anew for each call, so the same text enciphered twice gives different results.
  const auto salt = Generate256BitsOfRandomEntropy();
  const auto iv = Generate256BitsOfRandomEntropy();
  const std::string plain = engine::toWellFormedUtf8(plainText);

  Key key = deriveKey(passPhrase, salt);
  const std::vector<std::uint8_t> cipherText =
      crypto::rijndael256CbcPkcs7Encrypt(key, iv, bytesOf(plain));
  wipe(key);

  // Decrypt relies on this order. A 5-byte text is padded to one 32-byte block, so data holds 32 +
  // 32 + 32 = 96 bytes and the Base64 text has 128 characters.
  std::vector<std::uint8_t> data;
  data.reserve(salt.size() + iv.size() + cipherText.size());
  data.insert(data.end(), salt.begin(), salt.end());
  data.insert(data.end(), iv.begin(), iv.end());
  data.insert(data.end(), cipherText.begin(), cipherText.end());
  return crypto::base64Encode(data);
}

std::string Security::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  crypto::Result<std::vector<std::uint8_t>> decoded = crypto::base64Decode(cipherText);
  if (!decoded.ok()) throw FormatError("enciphered text is not valid Base64: " + decoded.error);
  // A view into decoded.value, as are the three slices below, so decoded must stay unchanged until
  // deciphering is done.
  const std::span<const std::uint8_t> data = decoded.value;

  // Checked before the key derivation, which would be wasted on such data.
  if (data.size() < 2 * kBlockBytes) {
    throw CryptographicError("enciphered data is " + std::to_string(data.size()) +
                             " bytes, too short for its salt and initialisation vector (" +
                             std::to_string(2 * kBlockBytes) + " bytes)");
  }
  const auto salt = data.first(kBlockBytes);
  const auto iv = data.subspan(kBlockBytes, kBlockBytes);
  const auto body = data.subspan(2 * kBlockBytes);

  Key key = deriveKey(passPhrase, salt);
  crypto::Result<std::vector<std::uint8_t>> plain = crypto::rijndael256CbcPkcs7Decrypt(key, iv, body);
  // Wiped before the result is checked, so the key is cleared on the failing path too.
  wipe(key);
  if (!plain.ok()) {
    throw CryptographicError("enciphered data does not decipher (wrong pass phrase or damaged "
                             "data): " + plain.error);
  }
  std::string text = engine::toWellFormedUtf8(std::string_view(reinterpret_cast<const char*>(plain.value.data()), plain.value.size()));
  // Comes after the conversion because text is built from these bytes.
  wipe(plain.value);
  return text;
}

}  // namespace Plumvane
