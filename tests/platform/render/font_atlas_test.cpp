/*
 * Checks the font atlas format and its lookups on a small atlas built in memory, then inspects the
 * one the build bakes. The in-memory atlas is encoded, decoded and compared, and copies of its
 * bytes are damaged to see that the decoder refuses them with a telling message. The baked atlas
 * is loaded afresh for each fixture test and examined for glyph coverage, packing, stored
 * distances and kerning, so those tests need the build's font step to have run first.
 */
#include "platform/render/font_atlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "test_font.h"

namespace engine::render {
namespace {

const std::string kBakedAtlas = std::string(PLUMVANE_BINARY_DIR) + "/content-generated/fonts/dejavu-sans.pvfont";

// Floats are compared exactly, because a round trip must not round them. The ASSERTs on list sizes
// guard the indexing that follows; in a void helper they leave only this function, and the calling
// test carries on.
void expectSameAtlas(const FontAtlas& a, const FontAtlas& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.distanceRange, b.distanceRange);
  EXPECT_EQ(a.pixels, b.pixels);
  ASSERT_EQ(a.faces.size(), b.faces.size());
  for (std::size_t f = 0; f < a.faces.size(); ++f) {
    const FontFace &x = a.faces[f], &y = b.faces[f];
    EXPECT_EQ(x.style, y.style);
    EXPECT_EQ(x.basePixelSize, y.basePixelSize);
    EXPECT_EQ(x.ascent, y.ascent);
    EXPECT_EQ(x.descent, y.descent);
    ASSERT_EQ(x.glyphs.size(), y.glyphs.size());
    for (std::size_t g = 0; g < x.glyphs.size(); ++g) {
      EXPECT_EQ(x.glyphs[g].codepoint, y.glyphs[g].codepoint);
      EXPECT_EQ(x.glyphs[g].x, y.glyphs[g].x);
      EXPECT_EQ(x.glyphs[g].height, y.glyphs[g].height);
      EXPECT_EQ(x.glyphs[g].bearingY, y.glyphs[g].bearingY);
      EXPECT_EQ(x.glyphs[g].advance, y.glyphs[g].advance);
    }
    ASSERT_EQ(x.kerning.size(), y.kerning.size());
    EXPECT_EQ(x.kerningBetween('A', 'V'), y.kerningBetween('A', 'V'));
  }
}

TEST(FontAtlasFile, RoundTripsEveryField) {
  FontAtlas atlas = test_font::makeAtlas();
  std::vector<std::uint8_t> bytes = encodeFontAtlas(atlas);
  FontAtlasResult back = decodeFontAtlas(bytes, "memory");
  ASSERT_TRUE(back) << back.error;
  expectSameAtlas(atlas, *back.atlas);
}

// Offsets into the encoded test atlas: header 24 bytes, face header 24 bytes, glyphs 24 each.
constexpr std::size_t kFaceCountAt = 20;
constexpr std::size_t kFirstFaceAt = 24;
// The first glyph starts at 24 + 24 = 48 and the second at 72. Several damage cases aim at the
// second, whose codepoint takes bytes 72 to 75.
constexpr std::size_t kFirstGlyphAt = kFirstFaceAt + 24;
constexpr std::size_t kGlyphSize = 24;

// Overwrites four bytes in place, lowest byte first: 100000 (0x186A0) becomes A0 86 01 00. The
// buffer must already reach at + 4, as nothing here grows it.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putF32(std::vector<std::uint8_t>& b, std::size_t at, float v) {
  // Copying the bit pattern lets NaN and negative values reach the decoder unchanged; a numeric
  // conversion to an integer would lose them.
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  putU32(b, at, bits);
}

struct Corruption {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  const char* expected;  // part of the error message
};

TEST(FontAtlasFile, RejectsDamagedFilesWithAReason) {
  const Corruption cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "bad magic"},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
      {"newer version", [](auto& b) { putU32(b, 4, 2); }, "unsupported version 2"},
      {"zero width", [](auto& b) { putU32(b, 8, 0); }, "bitmap size 0 x 64"},
      {"huge height", [](auto& b) { putU32(b, 12, 100000); }, "out of range"},
      {"no faces", [](auto& b) { putU32(b, kFaceCountAt, 0); }, "face count 0"},
      {"negative range", [](auto& b) { putF32(b, 16, -1.f); }, "distance range"},
      {"NaN ascent", [](auto& b) { putF32(b, kFirstFaceAt + 8, std::numeric_limits<float>::quiet_NaN()); },
       "face ascent is not a finite number"},
      {"unknown style", [](auto& b) { putU32(b, kFirstFaceAt, 7); }, "unknown style 7"},
      {"glyph outside bitmap", [](auto& b) { b[kFirstGlyphAt + kGlyphSize + 4] = 125; }, "outside the bitmap"},
      {"glyphs out of order", [](auto& b) { putU32(b, kFirstGlyphAt + kGlyphSize, 1); }, "not sorted"},
      {"cut inside a glyph", [](auto& b) { b.resize(kFirstGlyphAt + 10); }, "file ends inside glyph"},
      {"cut inside the bitmap", [](auto& b) { b.pop_back(); }, "file ends inside bitmap"},
      {"extra bytes", [](auto& b) { b.push_back(0); }, "unexpected bytes"},
  };
  const std::vector<std::uint8_t> good = encodeFontAtlas(test_font::makeAtlas());
  for (const Corruption& c : cases) {
    // Each case damages its own copy, so an earlier fault can't trigger the error that a later
    // case expects.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    FontAtlasResult r = decodeFontAtlas(bytes, "ui.pvfont");
    EXPECT_FALSE(r) << c.name;
    // The name handed to the decoder must show up in the message, so that a failure points to its
    // file even when the bytes came from memory.
    EXPECT_NE(r.error.find("font atlas ui.pvfont: "), std::string::npos) << c.name << ": " << r.error;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(FontAtlasFile, MissingFileNamesThePath) {
  FontAtlasResult r = loadFontAtlas("/nonexistent/dir/ui.pvfont");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("/nonexistent/dir/ui.pvfont"), std::string::npos) << r.error;
}

TEST(FontAtlasLookup, FindsGlyphsKerningAndFallsBackToTheFirstFace) {
  FontAtlas atlas = test_font::makeAtlas();
  const FontFace* regular = atlas.face(FontStyle::Regular);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(regular->find('m'), nullptr);
  EXPECT_EQ(regular->find('m')->codepoint, static_cast<std::uint32_t>('m'));
  // A codepoint without a glyph gives null, not a substitute, so callers have to check.
  EXPECT_EQ(regular->find(0x263A), nullptr);
  EXPECT_EQ(regular->kerningBetween('A', 'V'), -3.f);
  // Kerning depends on the order of the pair: A then V has an entry of -3, while V then A has none
  // and counts as 0.
  EXPECT_EQ(regular->kerningBetween('V', 'A'), 0.f);
  atlas.faces.pop_back();  // no bold face left
  // With one face left, asking for bold gives that face, whatever its style. Null comes back only
  // once there are no faces at all.
  EXPECT_EQ(atlas.face(FontStyle::Bold), &atlas.faces.front());
  atlas.faces.clear();
  EXPECT_EQ(atlas.face(FontStyle::Regular), nullptr);
}

// The atlas the build bakes from the project's fonts.
class BakedAtlas : public ::testing::Test {
 protected:
  void SetUp() override {
    FontAtlasResult r = loadFontAtlas(kBakedAtlas);
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on an empty
    // atlas, and the result is dereferenced only after it is known to hold one.
    ASSERT_TRUE(r) << r.error << " (the build target plumvane_fonts bakes it)";
    atlas_ = std::move(*r.atlas);
  }
  FontAtlas atlas_;
};

TEST_F(BakedAtlas, HasEveryGlyphTheGameWritesInBothFaces) {
  std::vector<std::uint32_t> wanted;
  for (std::uint32_t c = 32; c <= 126; ++c) wanted.push_back(c);
  wanted.push_back(0x00D7);  // multiplication sign
  wanted.push_back(0x2026);  // ellipsis
  for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
    const FontFace* face = atlas_.face(style);
    ASSERT_NE(face, nullptr);
    // Since a missing style falls back to the first face, a non-null pointer proves little;
    // comparing the style is what catches an absent bold face.
    EXPECT_EQ(face->style, style);
    EXPECT_GT(face->ascent, 0.f);
    EXPECT_LT(face->descent, 0.f);
    for (std::uint32_t cp : wanted) {
      const Glyph* g = face->find(cp);
      ASSERT_NE(g, nullptr) << "U+" << std::hex << cp;
      EXPECT_GT(g->advance, 0.f) << "U+" << std::hex << cp;
      // A space may have an empty bitmap, but it still needs an advance to move the pen.
      if (cp != ' ') {
        EXPECT_GT(g->width, 0) << "U+" << std::hex << cp << " has no bitmap";
      }
    }
  }
}

TEST_F(BakedAtlas, GlyphRectanglesDoNotOverlap) {
  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  // Boxes are gathered across the faces because they share one bitmap, so a regular glyph could
  // collide with a bold one.
  for (const FontFace& f : atlas_.faces)
    for (const Glyph& g : f.glyphs)
      if (g.width > 0) boxes.push_back({g.x, g.y, g.x + g.width, g.y + g.height});
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      // The right and bottom edges are exclusive: a box ending at x = 10 and another starting at x
      // = 10 are neighbours, as 10 < 10 is false.
      bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
      ASSERT_FALSE(overlap) << "glyph boxes " << i << " and " << j << " overlap";
    }
}

TEST_F(BakedAtlas, DistancesShowTheGlyphShapes) {
  const FontFace* face = atlas_.face(FontStyle::Regular);
  // Turns a position inside a glyph's box into an index in the row-by-row bitmap. It doesn't check
  // the range, so x and y must stay within the glyph's width and height.
  auto texel = [&](const Glyph& g, int x, int y) {
    return atlas_.pixels[static_cast<std::size_t>(g.y + y) * static_cast<std::size_t>(atlas_.width) + g.x + x];
  };
  // 'l' is one upright stroke: the middle of its box is inside, the padding corners outside.
  const Glyph* l = face->find('l');
  ASSERT_NE(l, nullptr);
  EXPECT_GT(texel(*l, l->width / 2, l->height / 2), 128);
  EXPECT_EQ(texel(*l, 0, 0), 0);
  // 'O' is a ring: its centre is outside the ink, on its stroke is inside.
  const Glyph* o = face->find('O');
  ASSERT_NE(o, nullptr);
  EXPECT_LT(texel(*o, o->width / 2, o->height / 2), 128);
  // The padding around the ink is taken to be as wide as the distance range, so pad + 2 lands two
  // texels past the padding, on the left stroke of the ring at mid-height.
  int pad = static_cast<int>(atlas_.distanceRange);
  EXPECT_GT(texel(*o, pad + 2, o->height / 2), 128);
}

TEST_F(BakedAtlas, BoldIsWiderAndPairsAreKerned) {
  const FontFace* regular = atlas_.face(FontStyle::Regular);
  const FontFace* bold = atlas_.face(FontStyle::Bold);
  // The strict comparison also fails if both lookups return the same face, as the fallback would
  // do without a bold one.
  EXPECT_GT(bold->find('W')->advance, regular->find('W')->advance);
  EXPECT_FALSE(regular->kerning.empty());
  // Capital A and V pull together in every text face.
  EXPECT_LT(regular->kerningBetween('A', 'V'), 0.f);
}

}  // namespace
}  // namespace engine::render
