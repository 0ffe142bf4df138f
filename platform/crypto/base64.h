// Base64 (RFC 4648, section 4): the standard alphabet with '=' padding.
//
// The encoder writes no line breaks. The decoder skips white space (space, tab, CR, LF)
// anywhere, requires whole 4-character groups with padding only at the end, and rejects
// anything else with a message naming the offending character and its offset. Unused bits
// in the last group are not checked, so every text this encoder writes, and any other
// standard encoder's, decodes. Decoding outside input never asserts.
#pragma once

#include "platform/crypto/result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

std::string base64Encode(std::span<const std::uint8_t> bytes);
Result<std::vector<std::uint8_t>> base64Decode(std::string_view text);

// Length of the encoding of n bytes: 4 * ceil(n / 3).
constexpr std::size_t base64EncodedLength(std::size_t n) { return (n + 2) / 3 * 4; }

}  // namespace engine::crypto
