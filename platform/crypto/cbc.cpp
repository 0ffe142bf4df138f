/*
 * Encrypts and decrypts byte strings of any length with a cipher that handles only whole blocks.
 * Encryption pads a copy of the plain text and then chains it in place; decryption checks the
 * lengths, unchains a copy and uses the last byte to find where the data ends. The result of
 * encryption holds cipher text alone, so the caller must keep the initialisation vector and pass
 * the same one to decrypt.
 */
#include "platform/crypto/cbc.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace engine::crypto {

void cbcEncryptInPlace(const Rijndael256& cipher, std::span<const std::uint8_t, kCbcBlockSize> iv,
                       std::span<std::uint8_t> blocks) {
  assert(blocks.size() % kCbcBlockSize == 0 && "CBC works on whole blocks");
  // Points at the vector first and then at the block just encrypted, inside the buffer itself. No
  // copy is needed, since a finished block is not written again.
  const std::uint8_t* previous = iv.data();
  for (std::size_t at = 0; at < blocks.size(); at += kCbcBlockSize) {
    std::uint8_t* block = blocks.data() + at;
    for (std::size_t i = 0; i < kCbcBlockSize; ++i) block[i] ^= previous[i];
    cipher.encryptBlock(block, block);
    previous = block;
  }
}

void cbcDecryptInPlace(const Rijndael256& cipher, std::span<const std::uint8_t, kCbcBlockSize> iv,
                       std::span<std::uint8_t> blocks) {
  assert(blocks.size() % kCbcBlockSize == 0 && "CBC works on whole blocks");
  // In place, the previous cipher block is overwritten before it is needed, so keep it.
  std::uint8_t previous[kCbcBlockSize];
  std::uint8_t current[kCbcBlockSize];
  std::copy(iv.begin(), iv.end(), previous);
  for (std::size_t at = 0; at < blocks.size(); at += kCbcBlockSize) {
    std::uint8_t* block = blocks.data() + at;
    // Saved before decryption overwrites it: this cipher block is what the next plain block must
    // be XORed with.
    std::copy(block, block + kCbcBlockSize, current);
    cipher.decryptBlock(block, block);
    for (std::size_t i = 0; i < kCbcBlockSize; ++i) block[i] ^= previous[i];
    std::copy(current, current + kCbcBlockSize, previous);
  }
}

std::vector<std::uint8_t> pkcs7Pad(std::span<const std::uint8_t> data, std::size_t blockSize) {
  assert(blockSize >= 1 && blockSize <= 255 && "PKCS #7 pads blocks of 1 to 255 bytes");
  // Ranges from 1 to blockSize, never 0, so there is always a last byte to read the count from.
  // With 32-byte blocks, 5 bytes of data get 27 of padding and 32 bytes get 32.
  const std::size_t padding = blockSize - data.size() % blockSize;
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + padding);
  out.assign(data.begin(), data.end());
  out.insert(out.end(), padding, static_cast<std::uint8_t>(padding));
  return out;
}

Result<std::size_t> pkcs7UnpaddedLength(std::span<const std::uint8_t> padded,
                                        std::size_t blockSize) {
  if (padded.empty() || padded.size() % blockSize != 0) {
    return Result<std::size_t>::failure("padded data is " + std::to_string(padded.size()) +
                                        " bytes, not a whole number of " +
                                        std::to_string(blockSize) + "-byte blocks");
  }
  const std::size_t n = padded.back();
  // Besides rejecting impossible counts, this keeps the subtraction below from wrapping: the input
  // is at least one block long, so n cannot exceed its size.
  if (n == 0 || n > blockSize) {
    return Result<std::size_t>::failure("PKCS #7 padding length " + std::to_string(n) +
                                        " is outside 1.." + std::to_string(blockSize));
  }
  // Every padding byte is read whatever the others hold, so the time taken does not tell
  // where the first wrong byte is.
  std::uint8_t mismatch = 0;
  for (std::size_t i = padded.size() - n; i < padded.size(); ++i) {
    // The XOR is zero only for a byte equal to n, and the OR keeps every differing bit, so
    // mismatch ends at zero only if all n bytes match.
    mismatch |= static_cast<std::uint8_t>(padded[i] ^ n);
  }
  if (mismatch != 0) {
    return Result<std::size_t>::failure("PKCS #7 padding bytes differ from its length " +
                                        std::to_string(n));
  }
  return Result<std::size_t>::success(padded.size() - n);
}

std::vector<std::uint8_t> rijndael256CbcPkcs7Encrypt(
    std::span<const std::uint8_t, Rijndael256::kKeySize> key,
    std::span<const std::uint8_t, kCbcBlockSize> iv, std::span<const std::uint8_t> plain) {
  std::vector<std::uint8_t> data = pkcs7Pad(plain, kCbcBlockSize);
  const Rijndael256 cipher(key);
  cbcEncryptInPlace(cipher, iv, data);
  return data;
}

Result<std::vector<std::uint8_t>> rijndael256CbcPkcs7Decrypt(
    std::span<const std::uint8_t, Rijndael256::kKeySize> key, std::span<const std::uint8_t> iv,
    std::span<const std::uint8_t> cipherText) {
  using Out = Result<std::vector<std::uint8_t>>;
  if (iv.size() != kCbcBlockSize) {
    return Out::failure("initialisation vector is " + std::to_string(iv.size()) +
                        " bytes; the cipher's block is " + std::to_string(kCbcBlockSize));
  }
  // Empty input is refused because padding makes even an empty plain text one full block long.
  if (cipherText.empty() || cipherText.size() % kCbcBlockSize != 0) {
    return Out::failure("cipher text is " + std::to_string(cipherText.size()) +
                        " bytes, not a whole, non-zero number of " +
                        std::to_string(kCbcBlockSize) + "-byte blocks");
  }
  std::vector<std::uint8_t> data(cipherText.begin(), cipherText.end());
  const Rijndael256 cipher(key);
  // The conversion to a fixed-size span requires at least kCbcBlockSize bytes, which the length
  // check above has established.
  cbcDecryptInPlace(cipher, iv.first<kCbcBlockSize>(), data);

  Result<std::size_t> length = pkcs7UnpaddedLength(data, kCbcBlockSize);
  if (!length.ok()) {
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    return Out::failure(std::move(length.error));
  }
  data.resize(length.value);
  return Out::success(std::move(data));
}

}  // namespace engine::crypto
