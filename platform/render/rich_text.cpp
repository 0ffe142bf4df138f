/*
 * Turns UTF-8 text into runs of code points that share colour, weight and pixel size. Bytes are
 * decoded first, so the tag scanner works on whole code points. It walks left to right with the
 * open colours and sizes on stacks and bold as a counter, and hands literal characters, with the
 * style in force, to a builder that extends the last run or starts a new one. Plain text takes the
 * same decoding step but skips the scanner and yields at most one run.
 */
#include "platform/render/rich_text.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace engine::render {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 0x7F.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// One matching pair of quotes is stripped, then a leading '#' demands exactly 6 or 8 hex digits;
// anything else must match a name in the table. An empty result makes the caller keep the tag as
// literal text.
std::optional<Color> parseColorValue(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v.front() == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    std::uint32_t packed = 0;
    for (char c : v) {
      auto d = hexDigit(c);
      if (!d) return std::nullopt;
      packed = (packed << 4) | static_cast<std::uint32_t>(*d);
    }
    // Six digits carry no alpha, so an opaque one is appended: #FF8000 packs to 0xFF8000 and
    // becomes 0xFF8000FF.
    if (v.size() == 6) packed = (packed << 8) | 0xffu;
    return Color::fromRgba8(packed);
  }
  struct Named { const char* name; std::uint32_t rgba; };
  static constexpr Named kNames[] = {{"white", 0xffffffffu}, {"black", 0x000000ffu}, {"red", 0xff0000ffu},
                                     {"green", 0x00ff00ffu}, {"blue", 0x0000ffffu},  {"yellow", 0xffeb04ffu},
                                     {"orange", 0xffa500ffu}, {"grey", 0x808080ffu}};
  std::string lower = lowerAscii(v);
  for (const Named& n : kNames)
    if (lower == n.name) return Color::fromRgba8(n.rgba);
  return std::nullopt;
}

// Pixels, or a percentage of the base size. Rejects anything but a plain positive number.
std::optional<float> parseSizeValue(std::string_view v, float baseSize) {
  // Quotes go before the percent sign is looked for, so a quoted 50% reads like a bare one; with a
  // base size of 48 both give 24.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  bool percent = !v.empty() && v.back() == '%';
  if (percent) v.remove_suffix(1);
  if (v.empty()) return std::nullopt;
  // Integer and decimal digits by hand: floating-point from_chars is not available everywhere.
  float value = 0.f, fraction = 0.f, scale = 1.f;
  bool seenDot = false, seenDigit = false;
  for (char c : v) {
    if (c == '.' && !seenDot) {
      seenDot = true;
    } else if (c >= '0' && c <= '9') {
      seenDigit = true;
      if (seenDot) {
        // Each decimal digit weighs a tenth of the one before: 1.25 gives value 1 and fraction 0.2
        // + 0.05. A second dot ends in the rejection below.
        scale *= 0.1f;
        fraction += static_cast<float>(c - '0') * scale;
      } else {
        value = value * 10.f + static_cast<float>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  value += fraction;
  // A lone dot has no digit, and a very long row of digits overflows to infinity; both are
  // refused, as is zero.
  if (!seenDigit || value <= 0.f || !std::isfinite(value)) return std::nullopt;
  return percent ? baseSize * value / 100.f : value;
}

// Compares each character with the last run only. A run starts when a character arrives, not when
// a tag does, so bold opened and closed with nothing between leaves the text around it in one run.
class RunBuilder {
 public:
  explicit RunBuilder(std::vector<RichTextRun>& runs) : runs_(runs) {}
  void append(char32_t cp, const Color& color, bool bold, float size) {
    if (runs_.empty() || runs_.back().color != color || runs_.back().bold != bold || runs_.back().pixelSize != size)
      runs_.push_back({{}, color, bold, size});
    runs_.back().text.push_back(cp);
  }
  void append(const std::u32string& text, const Color& color, bool bold, float size) {
    for (char32_t cp : text) append(cp, color, bold, size);
  }

 private:
  std::vector<RichTextRun>& runs_;
};

}  // namespace

// On a fault it emits one U+FFFD and moves on by a single byte, so decoding recovers at the next
// good lead byte. A valid pair such as C3 A9 becomes (0x03 << 6) | 0x29 = U+00E9.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b0 = static_cast<unsigned char>(text[i]);
    int extra = b0 < 0x80 ? 0 : (b0 & 0xe0) == 0xc0 ? 1 : (b0 & 0xf0) == 0xe0 ? 2 : (b0 & 0xf8) == 0xf0 ? 3 : -1;
    // Catches stray continuation bytes (extra is -1) and sequences cut off by the end of the text,
    // which keeps the reads of text[i + k] in bounds.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1f) : extra == 2 ? (b0 & 0x0f) : (b0 & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3f);
    }
    // Overlong forms, surrogates and values past the Unicode range are malformed too.
    static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, but two-byte forms start at 0x80, so it is refused; the 80 is then read
    // alone and refused too, giving two U+FFFD.
    if (ok && (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::vector<RichTextRun> plainTextRun(std::string_view text, const RichTextBase& base) {
  std::vector<RichTextRun> runs;
  std::u32string decoded = decodeUtf8(text);
  if (!decoded.empty()) runs.push_back({std::move(decoded), base.color, base.bold, base.pixelSize});
  return runs;
}

// The bottom entry of each stack is the base style and is never popped, so back() is valid
// throughout.
std::vector<RichTextRun> parseRichText(std::string_view text, const RichTextBase& base) {
  std::vector<RichTextRun> runs;
  RunBuilder out(runs);
  std::vector<Color> colors{base.color};
  std::vector<float> sizes{base.pixelSize};
  int boldDepth = base.bold ? 1 : 0;
  const int baseBoldDepth = boldDepth;

  std::u32string decoded = decodeUtf8(text);
  std::size_t i = 0;
  while (i < decoded.size()) {
    char32_t cp = decoded[i];
    bool bold = boldDepth > 0;
    if (cp != U'<') {
      out.append(cp, colors.back(), bold, sizes.back());
      ++i;
      continue;
    }
    std::size_t close = decoded.find(U'>', i + 1);
    // Without a '>' ahead, no later '<' can be closed either, so the rest is literal in one step.
    if (close == std::u32string::npos) {
      out.append(decoded.substr(i), colors.back(), bold, sizes.back());
      break;
    }
    // Tags are ASCII; anything else inside the brackets makes it literal text.
    std::string tag;
    bool ascii = true;
    for (std::size_t k = i + 1; k < close; ++k) {
      // The cast below cuts a code point to its low byte, so U+0162 would pass for 'b'; the flag
      // keeps such a tag from being matched.
      if (decoded[k] >= 0x80) ascii = false;
      tag.push_back(static_cast<char>(decoded[k]));
    }
    bool handled = false;
    if (ascii) {
      std::string_view t = tag;
      bool closing = !t.empty() && t.front() == '/';
      if (closing) t.remove_prefix(1);
      std::size_t eq = t.find('=');
      std::string name = lowerAscii(t.substr(0, eq));
      std::string_view value = eq == std::string_view::npos ? std::string_view{} : t.substr(eq + 1);
      bool hasValue = eq != std::string_view::npos;
      if (closing && !hasValue) {
        // A bold base starts at depth 1, and this test protects that level: a closing tag cannot
        // turn the base's own bold off.
        if (name == "b" && boldDepth > baseBoldDepth) {
          --boldDepth;
          handled = true;
        } else if (name == "color" && colors.size() > 1) {
          colors.pop_back();
          handled = true;
        } else if (name == "size" && sizes.size() > 1) {
          sizes.pop_back();
          handled = true;
        }
      } else if (!closing) {
        if (name == "b" && !hasValue) {
          ++boldDepth;
          handled = true;
        } else if (name == "color" && hasValue) {
          if (auto c = parseColorValue(value)) {
            // The factor is the base alpha, not that of an enclosing colour tag, so nesting does
            // not fade twice: base 0.5 and tag 0.5 give 0.25 at any depth.
            colors.push_back(c->withAlpha(c->a * base.color.a));
            handled = true;
          }
        } else if (name == "size" && hasValue) {
          // Percentages do not compound: 50% inside 200% on a base of 48 is 24, not 48.
          if (auto s = parseSizeValue(value, base.pixelSize)) {
            sizes.push_back(*s);
            handled = true;
          }
        }
      }
    }
    if (handled) {
      i = close + 1;
    } else {
      // Only the '<' is literal here: the rest is scanned again, so "<<b>" still opens bold.
      out.append(cp, colors.back(), bold, sizes.back());
      ++i;
    }
  }
  return runs;
}

}  // namespace engine::render
