#include "platform/crypto/sha1.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine::crypto {
namespace {

inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline std::uint32_t loadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

inline void storeBigEndian(std::uint32_t v, std::uint8_t* p) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

// The message schedule is kept as a rolling window of 16 words instead of 80, and the
// round loop is fully unrolled so that the five working variables stay in registers;
// PBKDF2 spends nearly all of its time here.
void sha1Compress(Sha1State& state, const std::uint32_t (&words)[16]) {
  std::uint32_t w[16];
  std::memcpy(w, words, sizeof w);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

#pragma GCC unroll 80
  for (int i = 0; i < 80; ++i) {
    std::uint32_t wi;
    if (i < 16) {
      wi = w[i];
    } else {
      wi = rotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
      w[i & 15] = wi;
    }
    std::uint32_t f, k;
    if (i < 20) {
      f = d ^ (b & (c ^ d));
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (d & (b | c));
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t t = rotl(a, 5) + f + e + k + wi;
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = t;
  }

  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

void sha1CompressBytes(Sha1State& state, const std::uint8_t* block) {
  std::uint32_t w[16];
  for (int i = 0; i < 16; ++i) w[i] = loadBigEndian(block + 4 * i);
  sha1Compress(state, w);
}

Sha1::Sha1(const Sha1State& midstate, std::uint64_t bytesAbsorbed)
    : state_(midstate), totalBytes_(bytesAbsorbed) {
  assert(bytesAbsorbed % kSha1BlockSize == 0 && "a SHA-1 midstate lies on a block boundary");
}

void Sha1::update(std::span<const std::uint8_t> bytes) {
  assert(!finished_ && "Sha1::update after finish");
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  if (n == 0) return;  // an empty span may carry a null pointer, which memcpy must not see
  totalBytes_ += n;

  if (buffered_ > 0) {
    const std::size_t take = std::min(n, kSha1BlockSize - buffered_);
    std::memcpy(buffer_.data() + buffered_, p, take);
    buffered_ += take;
    p += take;
    n -= take;
    if (buffered_ < kSha1BlockSize) return;
    sha1CompressBytes(state_, buffer_.data());
    buffered_ = 0;
  }
  for (; n >= kSha1BlockSize; p += kSha1BlockSize, n -= kSha1BlockSize) {
    sha1CompressBytes(state_, p);
  }
  if (n > 0) {
    std::memcpy(buffer_.data(), p, n);
    buffered_ = n;
  }
}

void Sha1::update(std::string_view text) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Sha1Digest Sha1::finish() {
  assert(!finished_ && "Sha1::finish called twice");
  finished_ = true;
  const std::uint64_t bitLength = totalBytes_ * 8;

  buffer_[buffered_++] = 0x80;
  if (buffered_ > kSha1BlockSize - 8) {
    std::memset(buffer_.data() + buffered_, 0, kSha1BlockSize - buffered_);
    sha1CompressBytes(state_, buffer_.data());
    buffered_ = 0;
  }
  std::memset(buffer_.data() + buffered_, 0, kSha1BlockSize - 8 - buffered_);
  storeBigEndian(static_cast<std::uint32_t>(bitLength >> 32), buffer_.data() + 56);
  storeBigEndian(static_cast<std::uint32_t>(bitLength), buffer_.data() + 60);
  sha1CompressBytes(state_, buffer_.data());

  Sha1Digest digest;
  for (int i = 0; i < 5; ++i) storeBigEndian(state_[i], digest.data() + 4 * i);
  return digest;
}

Sha1Digest sha1(std::span<const std::uint8_t> bytes) {
  Sha1 h;
  h.update(bytes);
  return h.finish();
}

Sha1Digest sha1(std::string_view text) {
  Sha1 h;
  h.update(text);
  return h.finish();
}

}  // namespace engine::crypto
