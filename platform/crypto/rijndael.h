// The Rijndael block cipher with a 256-bit key, as its authors specified it for the AES
// proposal, with a block of Nb 32-bit words.
//
// Rijndael256 (Nb = 8: a 256-bit block, 14 rounds, row shifts 0, 1, 3, 4) is the save-file
// cipher. It is not AES, which fixed the block at 128 bits; AES output is incompatible.
// Rijndael<4> is AES-256 and exists so that the key schedule, S-box and column mixing that
// both share can be checked against the AES standard's published vector.
//
// A cipher object holds its expanded encryption and decryption keys (about 1 KiB for
// Nb = 8), is made once per key and then only read, so one object may serve several
// threads. Blocks are processed in place or out of place; nothing allocates or fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::crypto {

template <int Nb>
class Rijndael {
  static_assert(Nb == 4 || Nb == 8, "only 128- and 256-bit blocks are provided");

public:
  static constexpr std::size_t kKeySize = 32;
  static constexpr std::size_t kBlockSize = 4 * Nb;
  static constexpr int kRounds = 14;  // max(Nb, Nk) + 6 with Nk = 8

  explicit Rijndael(std::span<const std::uint8_t, kKeySize> key);

  // `in` and `out` are kBlockSize bytes each and may be the same buffer.
  void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

private:
  static constexpr int kScheduleWords = Nb * (kRounds + 1);
  std::uint32_t encryptKeys_[kScheduleWords];
  // Round keys in reverse order with InvMixColumns applied to the middle rounds, for the
  // equivalent inverse cipher.
  std::uint32_t decryptKeys_[kScheduleWords];
};

extern template class Rijndael<4>;
extern template class Rijndael<8>;

using Rijndael256 = Rijndael<8>;

}  // namespace engine::crypto
