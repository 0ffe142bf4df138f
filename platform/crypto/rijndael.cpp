// Table-driven Rijndael. A column of the state is one 32-bit word holding rows 0-3 in
// its bytes from low to high, which is the order of the bytes in the input block. Each
// inner round is then, per column c,
//   t[c] = T0[row0 of s[c]] ^ T1[row1 of s[c+C1]] ^ T2[row2 of s[c+C2]] ^ T3[row3 of s[c+C3]] ^ k[c]
// where Ti folds SubBytes and the i-th column of MixColumns, and C1..C3 are the row
// shifts (1, 2, 3 for Nb = 4; 1, 3, 4 for Nb = 8). Decryption uses the inverse tables,
// shifts to the right and the InvMixColumns-transformed round keys. The tables are
// computed at compile time from the field arithmetic, not typed in.
#include "platform/crypto/rijndael.h"

#include <array>

namespace engine::crypto {
namespace {

constexpr std::uint8_t xtime(std::uint8_t x) {
  return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return product;
}

struct SBoxes {
  std::array<std::uint8_t, 256> forward{};
  std::array<std::uint8_t, 256> inverse{};
};

constexpr std::uint8_t rotl8(std::uint8_t x, int n) {
  return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

// Walks the multiplicative group with the generator 3: p runs through 3^i while q runs
// through its inverse 3^-i, so every step yields one S-box entry, the affine transform of
// q placed at p. Cheap enough for any compiler's constant-evaluation budget.
constexpr SBoxes makeSBoxes() {
  SBoxes boxes;
  std::uint8_t p = 1, q = 1;
  do {
    p = static_cast<std::uint8_t>(p ^ xtime(p));  // p * 3
    q ^= static_cast<std::uint8_t>(q << 1);       // q / 3
    q ^= static_cast<std::uint8_t>(q << 2);
    q ^= static_cast<std::uint8_t>(q << 4);
    if (q & 0x80) q ^= 0x09;
    const std::uint8_t s = q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4) ^ 0x63;
    boxes.forward[p] = s;
  } while (p != 1);
  boxes.forward[0] = 0x63;  // 0 has no inverse and maps through the affine part alone
  for (int x = 0; x < 256; ++x) boxes.inverse[boxes.forward[x]] = static_cast<std::uint8_t>(x);
  return boxes;
}

constexpr SBoxes kSBoxes = makeSBoxes();

constexpr std::uint32_t rotl(std::uint32_t x, int n) {
  return n == 0 ? x : (x << n) | (x >> (32 - n));
}

constexpr std::uint32_t pack(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
  return std::uint32_t{r0} | (std::uint32_t{r1} << 8) | (std::uint32_t{r2} << 16) |
         (std::uint32_t{r3} << 24);
}

using Table = std::array<std::array<std::uint32_t, 256>, 4>;

// T0 is the first column of the mixing matrix times the substituted byte; the other
// three are its byte rotations.
constexpr Table makeTable(bool inverseCipher) {
  Table t{};
  for (int x = 0; x < 256; ++x) {
    std::uint32_t column;
    if (!inverseCipher) {
      const std::uint8_t s = kSBoxes.forward[x];
      column = pack(gfMul(s, 2), s, s, gfMul(s, 3));
    } else {
      const std::uint8_t s = kSBoxes.inverse[x];
      column = pack(gfMul(s, 14), gfMul(s, 9), gfMul(s, 13), gfMul(s, 11));
    }
    for (int i = 0; i < 4; ++i) t[i][x] = rotl(column, 8 * i);
  }
  return t;
}

constexpr Table kEncrypt = makeTable(false);
constexpr Table kDecrypt = makeTable(true);

inline std::uint8_t byteOf(std::uint32_t w, int row) {
  return static_cast<std::uint8_t>(w >> (8 * row));
}

inline std::uint32_t subWord(std::uint32_t w) {
  return pack(kSBoxes.forward[byteOf(w, 0)], kSBoxes.forward[byteOf(w, 1)],
              kSBoxes.forward[byteOf(w, 2)], kSBoxes.forward[byteOf(w, 3)]);
}

inline std::uint32_t invMixColumn(std::uint32_t w) {
  // The inverse tables include InvSubBytes, so substitute forward first to cancel it.
  return kDecrypt[0][kSBoxes.forward[byteOf(w, 0)]] ^ kDecrypt[1][kSBoxes.forward[byteOf(w, 1)]] ^
         kDecrypt[2][kSBoxes.forward[byteOf(w, 2)]] ^ kDecrypt[3][kSBoxes.forward[byteOf(w, 3)]];
}

inline std::uint32_t load(const std::uint8_t* p) { return pack(p[0], p[1], p[2], p[3]); }

inline void store(std::uint32_t w, std::uint8_t* p) {
  for (int r = 0; r < 4; ++r) p[r] = byteOf(w, r);
}

template <int Nb>
struct Shifts;
template <>
struct Shifts<4> {
  static constexpr int c1 = 1, c2 = 2, c3 = 3;
};
template <>
struct Shifts<8> {
  static constexpr int c1 = 1, c2 = 3, c3 = 4;
};

}  // namespace

template <int Nb>
Rijndael<Nb>::Rijndael(std::span<const std::uint8_t, kKeySize> key) {
  constexpr int Nk = 8;
  std::uint32_t* w = encryptKeys_;
  for (int i = 0; i < Nk; ++i) w[i] = load(key.data() + 4 * i);

  // Nb = 8 needs round constants up to x^13, beyond the ten that AES-128 lists.
  std::uint8_t roundConstant = 1;
  for (int i = Nk; i < kScheduleWords; ++i) {
    std::uint32_t temp = w[i - 1];
    if (i % Nk == 0) {
      temp = subWord(rotl(temp, 24)) ^ roundConstant;  // RotWord moves row 1 to row 0
      roundConstant = xtime(roundConstant);
    } else if (i % Nk == 4) {
      temp = subWord(temp);
    }
    w[i] = w[i - Nk] ^ temp;
  }

  for (int round = 0; round <= kRounds; ++round) {
    const std::uint32_t* from = encryptKeys_ + (kRounds - round) * Nb;
    std::uint32_t* to = decryptKeys_ + round * Nb;
    for (int c = 0; c < Nb; ++c) {
      to[c] = (round == 0 || round == kRounds) ? from[c] : invMixColumn(from[c]);
    }
  }
}

template <int Nb>
void Rijndael<Nb>::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  constexpr int c1 = Shifts<Nb>::c1, c2 = Shifts<Nb>::c2, c3 = Shifts<Nb>::c3;
  const std::uint32_t* k = encryptKeys_;
  std::uint32_t s[Nb], t[Nb];
  for (int c = 0; c < Nb; ++c) s[c] = load(in + 4 * c) ^ k[c];

  for (int round = 1; round < kRounds; ++round) {
    k += Nb;
#pragma GCC unroll 8
    for (int c = 0; c < Nb; ++c) {
      t[c] = kEncrypt[0][byteOf(s[c], 0)] ^ kEncrypt[1][byteOf(s[(c + c1) % Nb], 1)] ^
             kEncrypt[2][byteOf(s[(c + c2) % Nb], 2)] ^ kEncrypt[3][byteOf(s[(c + c3) % Nb], 3)] ^
             k[c];
    }
    for (int c = 0; c < Nb; ++c) s[c] = t[c];
  }

  k += Nb;
  const auto& sbox = kSBoxes.forward;
  for (int c = 0; c < Nb; ++c) {
    const std::uint32_t v = pack(sbox[byteOf(s[c], 0)], sbox[byteOf(s[(c + c1) % Nb], 1)],
                                 sbox[byteOf(s[(c + c2) % Nb], 2)], sbox[byteOf(s[(c + c3) % Nb], 3)]);
    store(v ^ k[c], out + 4 * c);
  }
}

template <int Nb>
void Rijndael<Nb>::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  // Right shifts, written as left shifts by Nb - Ci.
  constexpr int c1 = Nb - Shifts<Nb>::c1, c2 = Nb - Shifts<Nb>::c2, c3 = Nb - Shifts<Nb>::c3;
  const std::uint32_t* k = decryptKeys_;
  std::uint32_t s[Nb], t[Nb];
  for (int c = 0; c < Nb; ++c) s[c] = load(in + 4 * c) ^ k[c];

  for (int round = 1; round < kRounds; ++round) {
    k += Nb;
#pragma GCC unroll 8
    for (int c = 0; c < Nb; ++c) {
      t[c] = kDecrypt[0][byteOf(s[c], 0)] ^ kDecrypt[1][byteOf(s[(c + c1) % Nb], 1)] ^
             kDecrypt[2][byteOf(s[(c + c2) % Nb], 2)] ^ kDecrypt[3][byteOf(s[(c + c3) % Nb], 3)] ^
             k[c];
    }
    for (int c = 0; c < Nb; ++c) s[c] = t[c];
  }

  k += Nb;
  const auto& inverse = kSBoxes.inverse;
  for (int c = 0; c < Nb; ++c) {
    const std::uint32_t v =
        pack(inverse[byteOf(s[c], 0)], inverse[byteOf(s[(c + c1) % Nb], 1)],
             inverse[byteOf(s[(c + c2) % Nb], 2)], inverse[byteOf(s[(c + c3) % Nb], 3)]);
    store(v ^ k[c], out + 4 * c);
  }
}

template class Rijndael<4>;
template class Rijndael<8>;

}  // namespace engine::crypto
