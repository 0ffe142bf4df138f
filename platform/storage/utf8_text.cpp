#include "platform/storage/utf8_text.h"

#include <cstdint>

namespace engine {

// Replaces each maximal ill-formed subsequence by U+FFFD, the practice Unicode recommends
// and browsers follow, so that every build repairs bad bytes alike. Valid input comes back
// unchanged: overlong forms, surrogates and code points past U+10FFFF count as invalid.
std::string toWellFormedUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t lead = bytes[i];
    std::size_t needed = 0;
    std::uint8_t lower = 0x80, upper = 0xBF;  // allowed range of the first continuation byte
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) lower = 0xA0;  // no overlong 3-byte forms
      if (lead == 0xED) upper = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) lower = 0x90;  // no overlong 4-byte forms
      if (lead == 0xF4) upper = 0x8F;  // nothing past U+10FFFF
    } else {
      out += kReplacement;
      ++i;
      continue;
    }

    std::size_t length = 1;
    while (length <= needed && i + length < size) {
      const std::uint8_t b = bytes[i + length];
      const std::uint8_t lo = length == 1 ? lower : 0x80;
      const std::uint8_t hi = length == 1 ? upper : 0xBF;
      if (b < lo || b > hi) break;
      ++length;
    }
    if (length == needed + 1) {
      out.append(reinterpret_cast<const char*>(bytes + i), length);
    } else {
      out += kReplacement;  // the bytes that broke off are looked at again as a new start
    }
    i += length;
  }
  return out;
}

}  // namespace engine
