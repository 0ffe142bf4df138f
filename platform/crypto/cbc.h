// Cipher-block chaining over Rijndael256 with PKCS #7 padding to its 32-byte block.
//
// The block-level calls work in place on whole blocks and assert on misuse (a length that
// is not whole blocks), since callers own those buffers. The padded calls take outside
// data: decryption checks the initialisation vector's length, the cipher text's length
// and the padding, and reports a failure instead of returning bytes of no meaning.
// Nothing here logs; secrets are not kept beyond the call.
#pragma once

#include "platform/crypto/result.h"
#include "platform/crypto/rijndael.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::crypto {

inline constexpr std::size_t kCbcBlockSize = Rijndael256::kBlockSize;

void cbcEncryptInPlace(const Rijndael256& cipher, std::span<const std::uint8_t, kCbcBlockSize> iv,
                       std::span<std::uint8_t> blocks);
void cbcDecryptInPlace(const Rijndael256& cipher, std::span<const std::uint8_t, kCbcBlockSize> iv,
                       std::span<std::uint8_t> blocks);

// n bytes of value n appended, 1 <= n <= blockSize: a whole block when already aligned.
std::vector<std::uint8_t> pkcs7Pad(std::span<const std::uint8_t> data, std::size_t blockSize);
// Length of the data without its padding, or a failure when the padding is not valid.
Result<std::size_t> pkcs7UnpaddedLength(std::span<const std::uint8_t> padded,
                                        std::size_t blockSize);

std::vector<std::uint8_t> rijndael256CbcPkcs7Encrypt(
    std::span<const std::uint8_t, Rijndael256::kKeySize> key,
    std::span<const std::uint8_t, kCbcBlockSize> iv, std::span<const std::uint8_t> plain);
// `iv` may have any length here: a short one is a failure, as it comes from outside data.
Result<std::vector<std::uint8_t>> rijndael256CbcPkcs7Decrypt(
    std::span<const std::uint8_t, Rijndael256::kKeySize> key, std::span<const std::uint8_t> iv,
    std::span<const std::uint8_t> cipherText);

}  // namespace engine::crypto
