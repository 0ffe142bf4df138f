// HMAC with SHA-1 (RFC 2104; test vectors in RFC 2202).
//
// HmacSha1Key absorbs the key once into the inner and outer pad states, so that many
// messages under one key (PBKDF2 runs thousands) cost two compressions each for short
// messages and no rehashing of the pads. It is a plain value; nothing allocates or fails.
#pragma once

#include "platform/crypto/sha1.h"

#include <cstdint>
#include <span>

namespace engine::crypto {

class HmacSha1Key {
public:
  // Keys longer than one block are hashed first, as the standard requires.
  explicit HmacSha1Key(std::span<const std::uint8_t> key);

  Sha1Digest mac(std::span<const std::uint8_t> message) const;
  // The MAC of two pieces joined, without joining them in memory.
  Sha1Digest mac(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) const;

  // Chaining states after the key XOR ipad block and after the key XOR opad block.
  const Sha1State& innerState() const { return inner_; }
  const Sha1State& outerState() const { return outer_; }

private:
  Sha1State inner_;
  Sha1State outer_;
};

Sha1Digest hmacSha1(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

}  // namespace engine::crypto
