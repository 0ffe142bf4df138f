/*
 * Turns bytes into Base64 text and back. Both directions rest on one alphabet: the encoder indexes
 * it, and the decoder uses an inverse table built from it at compile time. The decoder takes four
 * characters at once where it can, drops to one at a time around white space, padding and errors,
 * and stops at the first character it cannot accept.
 */
#include "platform/crypto/base64.h"

#include <array>

namespace engine::crypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers are negative, so a sign test separates them from the sextets 0 to 63.
constexpr std::int8_t kWhiteSpace = -2;
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  // Stops at 64 to leave out the terminating NUL, which stays invalid. '=' stays invalid too, so
  // the decoder must recognise it by character.
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kWhiteSpace;
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = makeDecodeTable();

std::string describe(char c, std::size_t offset) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto u = static_cast<unsigned char>(c);
  std::string text = "character ";
  if (u >= 0x21 && u < 0x7f) {
    text += '\'';
    text += c;
    text += "' ";
  }
  text += "(0x";
  text += kHex[u >> 4];
  text += kHex[u & 15];
  text += ") at offset " + std::to_string(offset);
  return text;
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
  // Filled with '=' up front, so the tail below writes only its data characters.
  std::string out(base64EncodedLength(bytes.size()), '=');
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  char* o = out.data();
  for (; n >= 3; n -= 3, p += 3, o += 4) {
    const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
    o[3] = kAlphabet[v & 63];
  }
  if (n > 0) {
    // One byte left gives two characters, two give three, with the missing low bits zero. A lone
    // 0x41 makes v 0x410000, sextets 16 and 16, hence "QQ==".
    const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (n == 2 ? std::uint32_t{p[1]} << 8 : 0u);
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    if (n == 2) o[2] = kAlphabet[(v >> 6) & 63];
  }
  return out;
}

Result<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  // Sized for the worst case (no white space) and cut to length at the end.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::uint8_t* o = out.data();

  std::uint32_t group = 0;   // sextets of the current 4-character group
  int dataInGroup = 0;       // data characters in the current group
  int padding = 0;           // '=' seen so far; only white space and '=' may follow one
  std::size_t i = 0;
  while (i < text.size()) {
    // Fast path: a whole group of four data characters, the common case by far.
    if (dataInGroup == 0 && padding == 0 && i + 4 <= text.size()) {
      const std::int8_t a = kDecode[static_cast<unsigned char>(text[i])];
      const std::int8_t b = kDecode[static_cast<unsigned char>(text[i + 1])];
      const std::int8_t c = kDecode[static_cast<unsigned char>(text[i + 2])];
      const std::int8_t d = kDecode[static_cast<unsigned char>(text[i + 3])];
      // The OR is negative as soon as one of the four is. In that case i has not moved, and the
      // code below handles just the first character.
      if ((a | b | c | d) >= 0) {
        const std::uint32_t v = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) |
                                (std::uint32_t(c) << 6) | std::uint32_t(d);
        o[0] = static_cast<std::uint8_t>(v >> 16);
        o[1] = static_cast<std::uint8_t>(v >> 8);
        o[2] = static_cast<std::uint8_t>(v);
        o += 3;
        i += 4;
        continue;
      }
    }

    const char ch = text[i];
    const std::int8_t v = kDecode[static_cast<unsigned char>(ch)];
    if (v == kWhiteSpace) {
      ++i;
      continue;
    }
    // Tested before kInvalid, because the table gives '=' that mark. After two data characters a
    // third '=' makes 2 + 2 + 1 = 5 and is refused.
    if (ch == '=') {
      // "xx==" and "xxx=" are the only padded groups.
      if (dataInGroup < 2 || dataInGroup + padding + 1 > 4) {
        return Result<std::vector<std::uint8_t>>::failure("misplaced '=' padding " +
                                                          describe(ch, i));
      }
      ++padding;
      ++i;
      continue;
    }
    if (v == kInvalid) {
      return Result<std::vector<std::uint8_t>>::failure("invalid Base64 " + describe(ch, i));
    }
    if (padding > 0) {
      return Result<std::vector<std::uint8_t>>::failure("data after '=' padding: " +
                                                        describe(ch, i));
    }
    group = (group << 6) | static_cast<std::uint32_t>(v);
    ++i;
    if (++dataInGroup == 4) {
      o[0] = static_cast<std::uint8_t>(group >> 16);
      o[1] = static_cast<std::uint8_t>(group >> 8);
      o[2] = static_cast<std::uint8_t>(group);
      o += 3;
      group = 0;
      dataInGroup = 0;
    }
  }

  if (padding > 0) {
    // dataInGroup keeps its count once padding starts, so "QQ=" arrives here as 2 + 1 and fails.
    if (dataInGroup + padding != 4) {
      return Result<std::vector<std::uint8_t>>::failure(
          "Base64 text ends with incomplete '=' padding");
    }
    // Two characters hold 12 bits, the top 8 being data; three hold 18, the top 16 being data.
    // "QQ==" leaves group at 16 * 64 + 16 = 1040, and 1040 >> 4 is 65.
    if (dataInGroup == 2) {
      *o++ = static_cast<std::uint8_t>(group >> 4);
    } else {
      *o++ = static_cast<std::uint8_t>(group >> 10);
      *o++ = static_cast<std::uint8_t>(group >> 2);
    }
  } else if (dataInGroup != 0) {
    return Result<std::vector<std::uint8_t>>::failure(
        "Base64 text ends inside a 4-character group (" + std::to_string(dataInGroup) +
        " characters left over)");
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return Result<std::vector<std::uint8_t>>::success(std::move(out));
}

}  // namespace engine::crypto
