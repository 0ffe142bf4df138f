// Rich text: a string with a few markup tags, parsed into runs of equally styled characters.
//
// Tags (names in any case): <b>..</b> bold; <color=#RRGGBB>..</color> or #RRGGBBAA, the
// value may be quoted and may also be one of the names white, black, red, green, blue,
// yellow, orange, grey; <size=N>..</size> in pixels, or <size=N%>..</size> relative to the
// text's base size. Tags nest; a closing tag ends the innermost open tag of its kind.
// Anything that is not a well-formed tag of this list, and a closing tag with nothing open,
// is kept as literal text, so a typo shows on screen instead of swallowing text. Tags left
// open run to the end. A tag's colour is multiplied by the base colour's alpha, so a text
// that fades out fades as a whole. The text is UTF-8; a malformed byte sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"

namespace engine::render {

struct RichTextRun {
  std::u32string text;
  Color color;
  bool bold = false;
  float pixelSize = 0.f;
  bool operator==(const RichTextRun&) const = default;
};

struct RichTextBase {
  Color color = Color::white();
  float pixelSize = 48.f;
  bool bold = false;
};

// Adjacent characters of equal style share one run; empty runs are not produced.
[[nodiscard]] std::vector<RichTextRun> parseRichText(std::string_view text, const RichTextBase& base);
// The same text with every tag read as literal characters (for plain labels).
[[nodiscard]] std::vector<RichTextRun> plainTextRun(std::string_view text, const RichTextBase& base);

// UTF-8 to code points; malformed sequences become U+FFFD, one per bad byte.
[[nodiscard]] std::u32string decodeUtf8(std::string_view text);

}  // namespace engine::render
