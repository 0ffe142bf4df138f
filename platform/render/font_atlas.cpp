/*
 * Turns a font atlas into a flat byte sequence and back, and answers glyph and kerning lookups on
 * the decoded result. Encoding appends fields through Writer; decoding pulls them in the same
 * order through Reader, so the two sides must change together, along with the version number.
 * Loading reads a whole file into memory and hands it to the decoder, which checks the header,
 * then each face, then the bitmap. The sort order enforced while decoding is what the binary
 * searches in the lookups rely on.
 */
#include "platform/render/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <tuple>

namespace engine::render {
namespace {

constexpr char kMagic[4] = {'P', 'V', 'F', 'A'};
constexpr std::uint32_t kVersion = 1;
// These limits are checked before a count sizes a vector or a side enters a product, so a damaged
// field cannot ask for gigabytes. At the largest side the bitmap is 8192 * 8192 = 67,108,864
// bytes.
constexpr std::uint32_t kMaxSide = 8192;
constexpr std::uint32_t kMaxFaces = 16;
constexpr std::uint32_t kMaxGlyphs = 65536;
constexpr std::uint32_t kMaxKerning = 1u << 20;

// Takes the lowest four bits each round and puts the digit in front, padding to at least four
// digits: 0x41 gives U+0041, 0x1F600 gives U+1F600.
std::string hexCodepoint(std::uint32_t cp) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), digits[cp & 0xf]);
    cp >>= 4;
  } while (cp != 0 || s.size() < 4);
  return "U+" + s;
}

class Writer {
 public:
  // Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
  void u16(std::uint16_t v) { bytes_.push_back(static_cast<std::uint8_t>(v)); bytes_.push_back(static_cast<std::uint8_t>(v >> 8)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Copies the bit pattern instead of converting the value, so a finite float comes back exactly
  // as it was written.
  void f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void raw(const void* data, std::size_t size) {
    auto p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  // Moves the buffer out, so call it once, as the last step.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads fields in order; the first failure is kept and every later read returns zero, so the
// decoder can read a whole record and check once.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Checks that n bytes remain but does not advance; the caller moves pos_ after using them. Since
  // pos_ never passes the end, the subtraction cannot wrap, whereas pos_ + n could for a huge n.
  bool take(std::size_t n, const char* field) {
    if (!error_.empty()) return false;
    if (bytes_.size() - pos_ < n) {
      error_ = std::string("file ends inside ") + field;
      return false;
    }
    return true;
  }
  std::uint16_t u16(const char* field) {
    if (!take(2, field)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t u32(const char* field) {
    if (!take(4, field)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  float f32(const char* field) {
    std::uint32_t bits = u32(field);
    float v;
    std::memcpy(&v, &bits, 4);
    // A failed read yields zero bits, which is finite, so the earlier error stays. NaN and
    // infinity are refused here because NaN would slip through later range checks such as `<= 0`.
    if (error_.empty() && !std::isfinite(v)) error_ = std::string(field) + " is not a finite number";
    return v;
  }
  // Returns a view into the input, not a copy; it is valid only as long as the bytes given to the
  // constructor.
  std::span<const std::uint8_t> raw(std::size_t n, const char* field) {
    if (!take(n, field)) return {};
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  // Keeps the first message, so several checks can run in a row and the earliest problem is the
  // one reported.
  void fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }
  bool ok() const { return error_.empty(); }
  bool atEnd() const { return pos_ == bytes_.size(); }
  const std::string& error() const { return error_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::string error_;
};

bool readFace(Reader& in, FontFace& face, int atlasWidth, int atlasHeight, std::uint32_t faceIndex) {
  std::string where = "face " + std::to_string(faceIndex);
  std::uint32_t style = in.u32("face style");
  face.basePixelSize = in.f32("face base pixel size");
  face.ascent = in.f32("face ascent");
  face.descent = in.f32("face descent");
  face.lineGap = in.f32("face line gap");
  std::uint32_t glyphCount = in.u32("glyph count");
  if (!in.ok()) return false;
  // The style is compared as a raw number before the cast below, so no value outside the enum
  // reaches face.style.
  if (style > static_cast<std::uint32_t>(FontStyle::Bold)) in.fail(where + ": unknown style " + std::to_string(style));
  if (face.basePixelSize <= 0.f) in.fail(where + ": base pixel size must be positive");
  if (glyphCount > kMaxGlyphs) in.fail(where + ": glyph count " + std::to_string(glyphCount) + " is too large");
  if (!in.ok()) return false;
  face.style = static_cast<FontStyle>(style);

  face.glyphs.resize(glyphCount);
  for (std::uint32_t i = 0; i < glyphCount && in.ok(); ++i) {
    Glyph& g = face.glyphs[i];
    g.codepoint = in.u32("glyph codepoint");
    g.x = in.u16("glyph x");
    g.y = in.u16("glyph y");
    g.width = in.u16("glyph width");
    g.height = in.u16("glyph height");
    g.bearingX = in.f32("glyph bearing x");
    g.bearingY = in.f32("glyph bearing y");
    g.advance = in.f32("glyph advance");
    if (!in.ok()) break;
    std::string glyphName = where + " glyph " + hexCodepoint(g.codepoint);
    // The 16-bit operands are promoted to int, so the sum cannot wrap. A rectangle may touch the
    // border: x 500 with width 12 fits a bitmap 512 wide.
    if (g.x + g.width > atlasWidth || g.y + g.height > atlasHeight)
      in.fail(glyphName + ": rectangle lies outside the bitmap");
    // Using >= refuses duplicates as well as disorder, which leaves one possible answer for each
    // codepoint in find.
    if (i > 0 && face.glyphs[i - 1].codepoint >= g.codepoint)
      in.fail(glyphName + ": glyphs are not sorted by codepoint");
  }
  std::uint32_t kerningCount = in.u32("kerning count");
  if (in.ok() && kerningCount > kMaxKerning) in.fail(where + ": kerning count is too large");
  if (!in.ok()) return false;
  face.kerning.resize(kerningCount);
  for (std::uint32_t i = 0; i < kerningCount && in.ok(); ++i) {
    KerningPair& k = face.kerning[i];
    k.first = in.u32("kerning first");
    k.second = in.u32("kerning second");
    k.adjust = in.f32("kerning adjust");
    if (in.ok() && i > 0) {
      const KerningPair& prev = face.kerning[i - 1];
      // Pairs compare by first, then second: (65, 86) may be followed by (66, 1) but not by (65,
      // 84) or by itself.
      if (std::tie(prev.first, prev.second) >= std::tie(k.first, k.second))
        in.fail(where + ": kerning pairs are not sorted");
    }
  }
  return in.ok();
}

}  // namespace

// Binary search for the first glyph not below the codepoint, which may be a larger one, hence the
// equality test. The pointer refers into glyphs and dies when that vector reallocates.
const Glyph* FontFace::find(std::uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                             [](const Glyph& g, std::uint32_t cp) { return g.codepoint < cp; });
  return it != glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

// Same search on the pair; a pair that isn't listed means no adjustment, so the result is 0.
float FontFace::kerningBetween(std::uint32_t first, std::uint32_t second) const {
  auto it = std::lower_bound(kerning.begin(), kerning.end(), std::pair{first, second},
                             [](const KerningPair& k, const std::pair<std::uint32_t, std::uint32_t>& key) {
                               return std::tie(k.first, k.second) < std::tie(key.first, key.second);
                             });
  return it != kerning.end() && it->first == first && it->second == second ? it->adjust : 0.f;
}

const FontFace* FontAtlas::face(FontStyle style) const {
  for (const FontFace& f : faces)
    if (f.style == style) return &f;
  return faces.empty() ? nullptr : &faces.front();
}

// Writes without checking. The pixel count is not stored, so pixels must hold exactly width *
// height bytes, or the decoder reports a short bitmap or extra bytes.
std::vector<std::uint8_t> encodeFontAtlas(const FontAtlas& atlas) {
  Writer out;
  out.raw(kMagic, 4);
  out.u32(kVersion);
  out.u32(static_cast<std::uint32_t>(atlas.width));
  out.u32(static_cast<std::uint32_t>(atlas.height));
  out.f32(atlas.distanceRange);
  out.u32(static_cast<std::uint32_t>(atlas.faces.size()));
  for (const FontFace& face : atlas.faces) {
    out.u32(static_cast<std::uint32_t>(face.style));
    out.f32(face.basePixelSize);
    out.f32(face.ascent);
    out.f32(face.descent);
    out.f32(face.lineGap);
    out.u32(static_cast<std::uint32_t>(face.glyphs.size()));
    for (const Glyph& g : face.glyphs) {
      out.u32(g.codepoint);
      out.u16(g.x);
      out.u16(g.y);
      out.u16(g.width);
      out.u16(g.height);
      out.f32(g.bearingX);
      out.f32(g.bearingY);
      out.f32(g.advance);
    }
    out.u32(static_cast<std::uint32_t>(face.kerning.size()));
    for (const KerningPair& k : face.kerning) {
      out.u32(k.first);
      out.u32(k.second);
      out.f32(k.adjust);
    }
  }
  out.raw(atlas.pixels.data(), atlas.pixels.size());
  return out.take();
}

FontAtlasResult decodeFontAtlas(std::span<const std::uint8_t> bytes, std::string_view sourceName) {
  auto failed = [&](const std::string& why) {
    return FontAtlasResult{std::nullopt, "font atlas " + std::string(sourceName) + ": " + why};
  };
  Reader in(bytes);
  auto magic = in.raw(4, "header");
  // ok() has to come first: on input shorter than four bytes the span is empty and must not be
  // compared.
  if (!in.ok() || std::memcmp(magic.data(), kMagic, 4) != 0) return failed("not a font atlas (bad magic)");
  std::uint32_t version = in.u32("version");
  // A truncated version reads as zero; the ok() test leaves that case to the check after the face
  // count, which reports the truncation instead of an unsupported version 0.
  if (in.ok() && version != kVersion) return failed("unsupported version " + std::to_string(version));

  FontAtlas atlas;
  std::uint32_t width = in.u32("width"), height = in.u32("height");
  atlas.distanceRange = in.f32("distance range");
  std::uint32_t faceCount = in.u32("face count");
  if (!in.ok()) return failed(in.error());
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return failed("bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");
  if (atlas.distanceRange <= 0.f) return failed("distance range must be positive");
  if (faceCount == 0 || faceCount > kMaxFaces) return failed("face count " + std::to_string(faceCount) + " is out of range");
  atlas.width = static_cast<int>(width);
  atlas.height = static_cast<int>(height);

  atlas.faces.resize(faceCount);
  for (std::uint32_t i = 0; i < faceCount; ++i)
    if (!readFace(in, atlas.faces[i], atlas.width, atlas.height, i)) return failed(in.error());

  // Widened to size_t before multiplying, so the product is not computed in 32 bits.
  auto pixels = in.raw(static_cast<std::size_t>(width) * height, "bitmap");
  if (!in.ok()) return failed(in.error());
  if (!in.atEnd()) return failed("unexpected bytes after the bitmap");
  // Copied because the span points into the caller's bytes, which for loadFontAtlas are a local
  // buffer.
  atlas.pixels.assign(pixels.begin(), pixels.end());
  return {std::move(atlas), {}};
}

FontAtlasResult loadFontAtlas(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {std::nullopt, "font atlas " + path + ": cannot open the file"};
  // One read of the whole file: taken byte by byte through the stream, the atlas cost a
  // browser's page most of its start.
  file.seekg(0, std::ios::end);
  // tellg gives -1 on failure, so the size is tested before it is converted to an unsigned length.
  const std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  if (size < 0 || !file) return {std::nullopt, "font atlas " + path + ": read error"};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // A count below the measured size, as when the file shrinks in between, is reported as a read
  // error rather than decoded with a zero-filled tail.
  if (file.gcount() != static_cast<std::streamsize>(size)) return {std::nullopt, "font atlas " + path + ": read error"};
  if (file.bad()) return {std::nullopt, "font atlas " + path + ": read error"};
  return decodeFontAtlas(bytes, path);
}

}  // namespace engine::render
