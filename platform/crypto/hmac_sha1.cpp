/*
 * Computes keyed SHA-1 digests in two steps: the constructor compresses one key-derived block into
 * each of two chaining states, and mac() resumes from copies of them, hashing the message and then
 * that digest. The stored states stay unchanged, so one key object can serve any number of
 * messages.
 */
#include "platform/crypto/hmac_sha1.h"

#include <algorithm>

namespace engine::crypto {

HmacSha1Key::HmacSha1Key(std::span<const std::uint8_t> key) {
  std::uint8_t block[kSha1BlockSize] = {};
  // A key of exactly one block is used as it is; shorter keys and hashed ones are filled up with
  // the zeros already in block.
  if (key.size() > kSha1BlockSize) {
    const Sha1Digest hashed = sha1(key);
    std::copy(hashed.begin(), hashed.end(), block);
  } else {
    std::copy(key.begin(), key.end(), block);
  }

  std::uint8_t pad[kSha1BlockSize];
  for (std::size_t i = 0; i < kSha1BlockSize; ++i) pad[i] = block[i] ^ 0x36;
  inner_ = kSha1InitialState;
  sha1CompressBytes(inner_, pad);
  for (std::size_t i = 0; i < kSha1BlockSize; ++i) pad[i] = block[i] ^ 0x5c;
  outer_ = kSha1InitialState;
  sha1CompressBytes(outer_, pad);

  // The key material is not needed beyond the two pad states.
  std::fill(std::begin(block), std::end(block), std::uint8_t{0});
  std::fill(std::begin(pad), std::end(pad), std::uint8_t{0});
}

Sha1Digest HmacSha1Key::mac(std::span<const std::uint8_t> message) const {
  return mac(message, {});
}

Sha1Digest HmacSha1Key::mac(std::span<const std::uint8_t> first,
                            std::span<const std::uint8_t> second) const {
  // The count passed with the state accounts for the pad block already compressed, which the final
  // length must include.
  Sha1 inner(inner_, kSha1BlockSize);
  inner.update(first);
  inner.update(second);
  const Sha1Digest innerDigest = inner.finish();

  Sha1 outer(outer_, kSha1BlockSize);
  outer.update(innerDigest);
  return outer.finish();
}

Sha1Digest hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  return HmacSha1Key(key).mac(message);
}

}  // namespace engine::crypto
