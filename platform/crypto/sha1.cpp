#include "platform/crypto/sha1.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define PLUMVANE_SHA1_X86_EXTENSIONS 1
#endif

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

#ifdef PLUMVANE_SHA1_X86_EXTENSIONS
namespace {

// The processor's SHA instructions do four rounds at a time. The lanes hold words in
// reverse order (A, and the first message word, in the highest lane), so both are turned
// around on the way in and out. Each four-round group g uses message block g % 4, extends the
// schedule for the groups ahead (msg1 for g + 3, xor for g + 2, msg2 for g + 1) and
// alternates the two E registers.
inline __attribute__((target("sha,sse4.1"))) __m128i round(int g, __m128i abcd, __m128i e) {
  switch (g / 5) {
    case 0: return _mm_sha1rnds4_epu32(abcd, e, 0);
    case 1: return _mm_sha1rnds4_epu32(abcd, e, 1);
    case 2: return _mm_sha1rnds4_epu32(abcd, e, 2);
    default: return _mm_sha1rnds4_epu32(abcd, e, 3);
  }
}

__attribute__((target("sha,sse4.1"))) void compressWithShaExtensions(Sha1State& state, const std::uint32_t* words) {
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data())), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  const __m128i abcdSaved = abcd;
  const __m128i eSaved = e0;
  __m128i m[4];
  for (int i = 0; i < 4; ++i)
    m[i] = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * i)), 0x1B);
  __m128i e1;

  // Group 0: E takes the first message block directly.
  e0 = _mm_add_epi32(e0, m[0]);
  e1 = abcd;
  abcd = round(0, abcd, e0);
  // Unrolled, every index and round function is a constant and the blocks stay in registers.
#pragma GCC unroll 19
  for (int g = 1; g < 20; ++g) {
    const int k = g % 4;
    __m128i& eNow = (g % 2 == 0) ? e0 : e1;
    __m128i& eNext = (g % 2 == 0) ? e1 : e0;
    eNow = _mm_sha1nexte_epu32(eNow, m[k]);
    eNext = abcd;
    if (g >= 3 && g <= 18) m[(k + 1) % 4] = _mm_sha1msg2_epu32(m[(k + 1) % 4], m[k]);
    abcd = round(g, abcd, eNow);
    if (g <= 16) m[(k + 3) % 4] = _mm_sha1msg1_epu32(m[(k + 3) % 4], m[k]);
    if (g >= 2 && g <= 17) m[(k + 2) % 4] = _mm_xor_si128(m[(k + 2) % 4], m[k]);
  }
  e0 = _mm_sha1nexte_epu32(e0, eSaved);
  abcd = _mm_add_epi32(abcd, abcdSaved);

  abcd = _mm_shuffle_epi32(abcd, 0x1B);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), abcd);
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

// Asked once, at first use, from the processor itself: not every compiler's feature
// builtins know the SHA extensions. SSE4.1 is leaf 1, ECX bit 19; SHA is leaf 7, EBX bit 29.
bool hasShaExtensions() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool sse41 = (ecx & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    const bool sha = (ebx & (1u << 29)) != 0;
    return sse41 && sha;
  }();
  return has;
}

}  // namespace
#endif

void sha1Compress(Sha1State& state, const std::uint32_t (&words)[16]) {
#ifdef PLUMVANE_SHA1_X86_EXTENSIONS
  if (hasShaExtensions()) return compressWithShaExtensions(state, words);
#endif
  sha1CompressPortable(state, words);
}

bool sha1UsesProcessorInstructions() {
#ifdef PLUMVANE_SHA1_X86_EXTENSIONS
  return hasShaExtensions();
#else
  return false;
#endif
}

// The message schedule is kept as a rolling window of 16 words instead of 80, and the
// round loop is fully unrolled so that the five working variables stay in registers. This is
// the form every build has; processors with SHA instructions take the path above.
void sha1CompressPortable(Sha1State& state, const std::uint32_t (&words)[16]) {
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
