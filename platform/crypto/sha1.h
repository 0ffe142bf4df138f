// SHA-1 message digest (FIPS 180-4, RFC 3174).
//
// Here only as the hash under HMAC-SHA1 and PBKDF2 for the save-file cipher, whose format
// fixes it; HMAC does not rely on SHA-1's broken collision resistance. Written here because
// the browser build has no crypto library and both builds must produce the same bytes.
//
// Sha1 is a small value that absorbs bytes over any number of update() calls and is then
// finished once; it allocates nothing and cannot fail. Finishing twice is a misuse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine::crypto {

inline constexpr std::size_t kSha1DigestSize = 20;
inline constexpr std::size_t kSha1BlockSize = 64;

using Sha1Digest = std::array<std::uint8_t, kSha1DigestSize>;
// The five chaining words between blocks.
using Sha1State = std::array<std::uint32_t, 5>;

inline constexpr Sha1State kSha1InitialState = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu,
                                                0x10325476u, 0xC3D2E1F0u};

class Sha1 {
public:
  Sha1() = default;
  // Resumes from a chaining state after `bytesAbsorbed` bytes (a multiple of the block
  // size); HMAC starts its inner and outer hashes this way from precomputed pad states.
  Sha1(const Sha1State& midstate, std::uint64_t bytesAbsorbed);

  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view text);
  Sha1Digest finish();

private:
  Sha1State state_ = kSha1InitialState;
  std::array<std::uint8_t, kSha1BlockSize> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
  bool finished_ = false;
};

Sha1Digest sha1(std::span<const std::uint8_t> bytes);
Sha1Digest sha1(std::string_view text);

// One compression of a 16-word block already read as big-endian words. Exposed for the
// PBKDF2 inner loop, which builds its padded blocks directly as words. On x86-64 processors
// with SHA instructions it uses them (a key derivation takes about a third of the time);
// everywhere else, and in the browser build, the portable form below.
void sha1Compress(Sha1State& state, const std::uint32_t (&words)[16]);
void sha1CompressPortable(Sha1State& state, const std::uint32_t (&words)[16]);
// Whether sha1Compress takes the processor's SHA instructions on this machine.
bool sha1UsesProcessorInstructions();
// The same over 64 bytes.
void sha1CompressBytes(Sha1State& state, const std::uint8_t* block);

}  // namespace engine::crypto
