#include "platform/crypto/pbkdf2.h"

#include "platform/crypto/hmac_sha1.h"

#include <algorithm>
#include <cassert>

namespace engine::crypto {
namespace {

inline std::uint32_t loadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// A message of 20 bytes after the 64-byte pad block, padded to one SHA-1 block: the 20
// bytes in words 0-4, the 0x80 marker, zeros, and the bit length of 84 bytes. Every Uj
// (j >= 2) and every outer hash has exactly this shape, so only words 0-4 change.
struct TwentyByteBlock {
  std::uint32_t words[16] = {0, 0, 0, 0, 0, 0x80000000u, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             (kSha1BlockSize + kSha1DigestSize) * 8};

  void set(const Sha1State& s) { std::copy(s.begin(), s.end(), words); }
};

}  // namespace

void pbkdf2HmacSha1(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                    std::uint32_t iterations, std::span<std::uint8_t> derivedKey) {
  assert(iterations >= 1 && "PBKDF2 needs at least one iteration");
  assert(derivedKey.size() / kSha1DigestSize < 0xFFFFFFFFu && "PBKDF2 output too long");

  const HmacSha1Key key(password);
  TwentyByteBlock innerBlock;  // holds U(j-1), hashed from the inner pad state
  TwentyByteBlock outerBlock;  // holds the inner digest, hashed from the outer pad state

  std::size_t offset = 0;
  for (std::uint32_t blockIndex = 1; offset < derivedKey.size(); ++blockIndex) {
    const std::uint8_t indexBytes[4] = {
        static_cast<std::uint8_t>(blockIndex >> 24), static_cast<std::uint8_t>(blockIndex >> 16),
        static_cast<std::uint8_t>(blockIndex >> 8), static_cast<std::uint8_t>(blockIndex)};
    const Sha1Digest u1 = key.mac(salt, indexBytes);

    Sha1State u;
    for (int w = 0; w < 5; ++w) u[w] = loadBigEndian(u1.data() + 4 * w);
    Sha1State t = u;

    for (std::uint32_t j = 1; j < iterations; ++j) {
      innerBlock.set(u);
      Sha1State inner = key.innerState();
      sha1Compress(inner, innerBlock.words);
      outerBlock.set(inner);
      u = key.outerState();
      sha1Compress(u, outerBlock.words);
      for (int w = 0; w < 5; ++w) t[w] ^= u[w];
    }

    const std::size_t take = std::min(kSha1DigestSize, derivedKey.size() - offset);
    for (std::size_t i = 0; i < take; ++i) {
      derivedKey[offset + i] = static_cast<std::uint8_t>(t[i / 4] >> (24 - 8 * (i % 4)));
    }
    offset += take;
  }
}

}  // namespace engine::crypto
