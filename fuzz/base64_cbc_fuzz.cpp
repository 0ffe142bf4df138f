// Base64 and the CBC cipher with PKCS #7 padding, on outside bytes: decoding either fails
// with a message or gives bytes that encode back to the canonical text; deciphering either
// fails or gives a plain text that enciphers back to the input.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/cbc.h"

namespace crypto = engine::crypto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::text(data, size);
  crypto::Result<std::vector<std::uint8_t>> decoded = crypto::base64Decode(input);
  if (decoded.ok()) {
    const std::string encoded = crypto::base64Encode(decoded.value);
    crypto::Result<std::vector<std::uint8_t>> again = crypto::base64Decode(encoded);
    FUZZ_CHECK(again.ok() && again.value == decoded.value);
  } else {
    FUZZ_CHECK(!decoded.error.empty());
  }

  // The first bytes are the vector (any length, as it comes from a file), the rest the
  // cipher text.
  std::array<std::uint8_t, crypto::Rijndael256::kKeySize> key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::size_t ivLength = size < crypto::kCbcBlockSize ? size : crypto::kCbcBlockSize;
  const std::span<const std::uint8_t> iv(data, ivLength);
  const std::span<const std::uint8_t> body(data + ivLength, size - ivLength);
  crypto::Result<std::vector<std::uint8_t>> plain = crypto::rijndael256CbcPkcs7Decrypt(key, iv, body);
  if (plain.ok()) {
    FUZZ_CHECK(ivLength == crypto::kCbcBlockSize);
    const std::vector<std::uint8_t> back =
        crypto::rijndael256CbcPkcs7Encrypt(key, std::span<const std::uint8_t, crypto::kCbcBlockSize>(data, ivLength), plain.value);
    FUZZ_CHECK(back == std::vector<std::uint8_t>(body.begin(), body.end()));
  } else {
    FUZZ_CHECK(!plain.error.empty());
  }
  return 0;
}
