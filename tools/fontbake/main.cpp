// plumvane-fontbake: bakes TrueType faces into the game's signed-distance font atlas.
//
//   plumvane-fontbake --regular FONT.ttf [--bold FONT.ttf] --out FILE
//                     [--size PIXELS] [--padding PIXELS] [--width PIXELS]
//                     [--texts CONTENT_DIR] [--program-texts LIST.txt] [--only-texts]
//                     [--field-levels N]
//
// Bakes ASCII 32..126 and a few extra signs (multiplication sign, ellipsis, bullet, middle
// dot, copyright) of each face at --size pixels per em, with --padding pixels of distance
// field around every glyph, shelf-packed into one bitmap --width pixels wide. With
// --only-texts the atlas holds just what the texts draw (plus the space and the '?' that
// stands in for a missing glyph) instead of that fixed set.
// --field-levels N (a power of two, 2..256; default 256) rounds the distance values to N evenly
// spaced levels, the edge value 128 among them: a field of 128 levels draws the same edges to a
// fiftieth of a pixel and compresses a fifth smaller, which the browser's download feels.
// --texts and --program-texts name the texts the game shows (content_texts.h); the bake fails,
// naming the text and the character, when one of them draws a glyph the atlas would not hold.
// The output is the same for the same inputs, byte for byte, so a build can bake it and
// compare it. Exits non-zero with a message naming the file when a font cannot be read or a
// glyph does not fit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content_texts.h"
#include "platform/render/font_atlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include "stb/stb_truetype.h"

namespace {

using engine::render::FontAtlas;
using engine::render::FontFace;
using engine::render::FontStyle;
using engine::render::Glyph;
using engine::render::KerningPair;

struct Options {
  std::string regular, bold, out;
  float size = 48.f;
  int padding = 8;
  int width = 1024;
  std::string textsDir, programTexts;
  bool onlyTexts = false;
  int fieldLevels = 256;
};

// Rounds each distance value to the nearest multiple of 256 / levels (the edge, 128, is one).
void quantiseField(std::vector<unsigned char>& pixels, int levels) {
  if (levels >= 256) return;
  const int step = 256 / levels;
  for (unsigned char& p : pixels) p = static_cast<unsigned char>(std::min(255, (p + step / 2) / step * step));
}

std::vector<std::uint32_t> fixedCodepoints() {
  std::vector<std::uint32_t> cps;
  for (std::uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
  for (std::uint32_t c : {0x00A9u, 0x00B7u, 0x00D7u, 0x2022u, 0x2026u}) cps.push_back(c);
  return cps;
}

std::string describe(std::uint32_t cp) {
  char buf[32];
  if (cp >= 32 && cp < 127) std::snprintf(buf, sizeof buf, "'%c' (U+%04X)", static_cast<char>(cp), cp);
  else std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

// The glyphs to bake: the fixed set, or what the texts draw. Every text's glyph must be in
// the set and in each face; the first one that is not fails the bake, naming it.
bool codepointsToBake(const Options& opt, const std::vector<const stbtt_fontinfo*>& faces,
                      const std::vector<std::string>& facePaths, std::vector<std::uint32_t>& out) {
  std::vector<fontbake::ShownText> texts;
  std::string error;
  if (!opt.textsDir.empty() && !fontbake::readContentTexts(opt.textsDir, texts, &error)) {
    std::fprintf(stderr, "plumvane-fontbake: %s\n", error.c_str());
    return false;
  }
  if (!opt.programTexts.empty() && !fontbake::readTextList(opt.programTexts, texts, &error)) {
    std::fprintf(stderr, "plumvane-fontbake: %s\n", error.c_str());
    return false;
  }
  if (opt.onlyTexts) {
    out = {0x20u, static_cast<std::uint32_t>('?')};
    for (const fontbake::ShownText& t : texts) out.insert(out.end(), t.codepoints.begin(), t.codepoints.end());
  } else {
    out = fixedCodepoints();
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  for (const fontbake::ShownText& t : texts)
    for (std::uint32_t cp : t.codepoints) {
      if (cp < 0x20) continue;  // line breaks and tabs are layout, not glyphs
      if (!std::binary_search(out.begin(), out.end(), cp)) {
        std::fprintf(stderr, "plumvane-fontbake: %s: the text \"%s\" draws %s, which the atlas does not hold\n",
                     t.where.c_str(), t.text.c_str(), describe(cp).c_str());
        return false;
      }
      for (std::size_t f = 0; f < faces.size(); ++f)
        if (stbtt_FindGlyphIndex(faces[f], static_cast<int>(cp)) == 0) {
          std::fprintf(stderr, "plumvane-fontbake: %s: the text \"%s\" draws %s, which %s has no glyph for\n",
                       t.where.c_str(), t.text.c_str(), describe(cp).c_str(), facePaths[f].c_str());
          return false;
        }
    }
  out.erase(std::remove_if(out.begin(), out.end(), [](std::uint32_t cp) { return cp < 0x20; }), out.end());
  return true;
}

// Carries a glyph from bakeFace through pack to main. The pixels are stored row by row without
// gaps, and are empty for a character without an outline, such as the space.
struct BakedGlyph {
  Glyph glyph;
  std::vector<std::uint8_t> pixels;  // glyph.width * glyph.height
  // Index into atlas.faces, needed because the glyphs of all faces share one list while they are
  // packed.
  int face = 0;
};

// `info` keeps a pointer into `data` instead of a copy, so the bytes must stay alive and unchanged
// for as long as `info` is used.
struct LoadedFont {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal and does not set bad(), while a read error does. An
  // empty file counts as unreadable.
  return !in.bad() && !out.empty();
}

bool loadFont(const std::string& path, LoadedFont& font) {
  if (!readFile(path, font.data)) {
    std::fprintf(stderr, "plumvane-fontbake: cannot read font %s\n", path.c_str());
    return false;
  }
  // Index 0 picks the first font when the file is a collection, and the only one otherwise. A
  // negative offset means that the data is not a font stb knows.
  int offset = stbtt_GetFontOffsetForIndex(font.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font.info, font.data.data(), offset)) {
    std::fprintf(stderr, "plumvane-fontbake: %s is not a TrueType font\n", path.c_str());
    return false;
  }
  return true;
}

// Rasterises one face's glyphs as distance fields and fills in its metrics and kerning.
bool bakeFace(const LoadedFont& font, const std::string& path, const Options& opt,
              const std::vector<std::uint32_t>& codepoints, FontStyle style, int faceIndex, FontFace& face,
              std::vector<BakedGlyph>& baked) {
  const stbtt_fontinfo* info = &font.info;
  float scale = stbtt_ScaleForMappingEmToPixels(info, opt.size);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(info, &ascent, &descent, &lineGap);
  face.style = style;
  face.basePixelSize = opt.size;
  face.ascent = static_cast<float>(ascent) * scale;
  face.descent = static_cast<float>(descent) * scale;
  face.lineGap = static_cast<float>(lineGap) * scale;

  // An edge value of 128 and this slope put the field's zero exactly `padding` pixels out.
  const float distanceScale = 128.f / static_cast<float>(opt.padding);
  std::vector<std::uint32_t> present;
  for (std::uint32_t cp : codepoints) {
    if (stbtt_FindGlyphIndex(info, static_cast<int>(cp)) == 0) {
      std::fprintf(stderr, "plumvane-fontbake: %s has no glyph for U+%04X, left out\n", path.c_str(), cp);
      continue;
    }
    present.push_back(cp);
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &advance, &lsb);
    BakedGlyph b;
    b.face = faceIndex;
    b.glyph.codepoint = cp;
    b.glyph.advance = static_cast<float>(advance) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(info, scale, static_cast<int>(cp), opt.padding, 128, distanceScale,
                                               &w, &h, &xoff, &yoff);
    if (sdf) {
      if (w > 0xffff || h > 0xffff) {
        std::fprintf(stderr, "plumvane-fontbake: glyph U+%04X of %s is too large\n", cp, path.c_str());
        stbtt_FreeSDF(sdf, nullptr);
        return false;
      }
      b.glyph.width = static_cast<std::uint16_t>(w);
      b.glyph.height = static_cast<std::uint16_t>(h);
      b.glyph.bearingX = static_cast<float>(xoff);
      b.glyph.bearingY = static_cast<float>(-yoff);  // stb's y runs down from the baseline
      b.pixels.assign(sdf, sdf + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      quantiseField(b.pixels, opt.fieldLevels);
      stbtt_FreeSDF(sdf, nullptr);
    }
    baked.push_back(std::move(b));
  }
  for (std::uint32_t a : present)
    for (std::uint32_t b : present) {
      int kern = stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b));
      if (kern != 0) face.kerning.push_back({a, b, static_cast<float>(kern) * scale});
    }
  return true;
}

// Shelf packing, tallest glyphs first, one pixel apart so that filtering never bleeds.
bool pack(std::vector<BakedGlyph>& baked, int width, int& heightOut) {
  // Sorting pointers leaves `baked` in its own order while the positions are written straight into
  // its glyphs. The list must not grow as long as these pointers are in use.
  std::vector<BakedGlyph*> order;
  for (BakedGlyph& b : baked)
    if (b.glyph.width > 0) order.push_back(&b);
  // The stable sort keeps glyphs of equal height in the order they were baked, so the layout does
  // not depend on the library's sorting method.
  std::stable_sort(order.begin(), order.end(),
                   [](const BakedGlyph* a, const BakedGlyph* b) { return a->glyph.height > b->glyph.height; });
  int x = 1, y = 1, shelf = 0;
  for (BakedGlyph* b : order) {
    int w = b->glyph.width, h = b->glyph.height;
    // The 2 stands for the free pixel on either side: in an atlas 16 wide, a glyph of 14 just
    // fits.
    if (w + 2 > width) {
      std::fprintf(stderr, "plumvane-fontbake: glyph U+%04X is wider than the atlas\n", b->glyph.codepoint);
      return false;
    }
    // Starts a new shelf when the glyph and its right-hand gap no longer fit. At width 64 with
    // glyphs 30 wide, the first sits at x = 1 and the second at 32, since 32 + 30 + 1 = 63; the
    // third would start at 63 and wraps to x = 1 below the tallest glyph of the shelf.
    if (x + w + 1 > width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    b->glyph.x = static_cast<std::uint16_t>(x);
    b->glyph.y = static_cast<std::uint16_t>(y);
    x += w + 1;
    shelf = std::max(shelf, h);
  }
  int height = y + shelf + 1;
  // Rounds up to a multiple of 4: 61 becomes 64, and 64 stays 64. With nothing to place the height
  // is 4, so the bitmap is never empty.
  heightOut = (height + 3) / 4 * 4;
  if (heightOut > 8192) {
    std::fprintf(stderr, "plumvane-fontbake: atlas would be %d pixels high, use a wider one\n", heightOut);
    return false;
  }
  return true;
}

bool parseArgs(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--regular" && (v = value())) opt.regular = v;
    else if (arg == "--bold" && (v = value())) opt.bold = v;
    else if (arg == "--out" && (v = value())) opt.out = v;
    else if (arg == "--size" && (v = value())) opt.size = static_cast<float>(std::atof(v));
    else if (arg == "--padding" && (v = value())) opt.padding = std::atoi(v);
    else if (arg == "--width" && (v = value())) opt.width = std::atoi(v);
    else if (arg == "--texts" && (v = value())) opt.textsDir = v;
    else if (arg == "--program-texts" && (v = value())) opt.programTexts = v;
    else if (arg == "--only-texts") opt.onlyTexts = true;
    else if (arg == "--field-levels" && (v = value())) opt.fieldLevels = std::atoi(v);
    else {
      std::fprintf(stderr, "plumvane-fontbake: unknown or incomplete argument %s\n", arg.c_str());
      return false;
    }
  }
  if (opt.regular.empty() || opt.out.empty()) {
    std::fprintf(stderr, "usage: plumvane-fontbake --regular FONT.ttf [--bold FONT.ttf] --out FILE "
                         "[--size PIXELS] [--padding PIXELS] [--width PIXELS] "
                         "[--texts CONTENT_DIR] [--program-texts LIST.txt] [--only-texts] [--field-levels N]\n");
    return false;
  }
  if (opt.size < 4.f || opt.size > 512.f || opt.padding < 1 || opt.padding > 64 || opt.width < 16 || opt.width > 8192) {
    std::fprintf(stderr, "plumvane-fontbake: --size must be 4..512, --padding 1..64, --width 16..8192\n");
    return false;
  }
  if (opt.fieldLevels < 2 || opt.fieldLevels > 256 || (opt.fieldLevels & (opt.fieldLevels - 1)) != 0) {
    std::fprintf(stderr, "plumvane-fontbake: --field-levels must be a power of two from 2 to 256\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parseArgs(argc, argv, opt)) return 2;

  struct Source {
    std::string path;
    FontStyle style;
  };
  std::vector<Source> sources{{opt.regular, FontStyle::Regular}};
  if (!opt.bold.empty()) sources.push_back({opt.bold, FontStyle::Bold});

  FontAtlas atlas;
  atlas.distanceRange = static_cast<float>(opt.padding);
  std::vector<BakedGlyph> baked;
  std::vector<LoadedFont> fonts(sources.size());
  std::vector<const stbtt_fontinfo*> infos;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!loadFont(sources[i].path, fonts[i])) return 1;
    infos.push_back(&fonts[i].info);
    paths.push_back(sources[i].path);
  }
  std::vector<std::uint32_t> codepoints;
  if (!codepointsToBake(opt, infos, paths, codepoints)) return 1;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    FontFace face;
    if (!bakeFace(fonts[i], sources[i].path, opt, codepoints, sources[i].style, static_cast<int>(i), face, baked))
      return 1;
    atlas.faces.push_back(std::move(face));
  }

  int height = 0;
  if (!pack(baked, opt.width, height)) return 1;
  atlas.width = opt.width;
  atlas.height = height;
  atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height), 0);
  for (const BakedGlyph& b : baked) {
    const Glyph& g = b.glyph;
    for (int row = 0; row < g.height; ++row)
      std::memcpy(&atlas.pixels[static_cast<std::size_t>(g.y + row) * static_cast<std::size_t>(atlas.width) + g.x],
                  &b.pixels[static_cast<std::size_t>(row) * g.width], g.width);
    atlas.faces[static_cast<std::size_t>(b.face)].glyphs.push_back(g);
  }
  for (FontFace& face : atlas.faces)
    std::sort(face.glyphs.begin(), face.glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

  std::vector<std::uint8_t> bytes = engine::render::encodeFontAtlas(atlas);
  // Written to a side file first so that an interrupted bake never leaves a torn atlas.
  std::string tmp = opt.out + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "plumvane-fontbake: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), opt.out.c_str()) != 0) {
    std::fprintf(stderr, "plumvane-fontbake: cannot move %s to %s\n", tmp.c_str(), opt.out.c_str());
    return 1;
  }
  std::size_t glyphs = 0;
  for (const FontFace& f : atlas.faces) glyphs += f.glyphs.size();
  std::printf("plumvane-fontbake: %zu glyphs in %zu faces, %d x %d, %s\n", glyphs, atlas.faces.size(), atlas.width,
              atlas.height, opt.out.c_str());
  return 0;
}
