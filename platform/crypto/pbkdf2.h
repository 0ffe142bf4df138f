// PBKDF2 (RFC 8018, formerly RFC 2898 / PKCS #5 v2.0) with HMAC-SHA1 as its
// pseudo-random function; test vectors in RFC 6070.
//
// Fills the whole output span with derived key bytes: block i of 20 bytes is
// U1 XOR ... XOR Uc with U1 = HMAC(password, salt || INT(i)). The iteration loop runs on
// the precomputed pad states with pre-padded word blocks: two compressions per
// iteration and no allocation. An iteration count of 0 is a misuse (asserted).
#pragma once

#include <cstdint>
#include <span>

namespace engine::crypto {

void pbkdf2HmacSha1(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                    std::uint32_t iterations, std::span<std::uint8_t> derivedKey);

}  // namespace engine::crypto
