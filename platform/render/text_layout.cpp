/*
 * Places text as glyph quads by way of one flat list of characters. Runs are flattened so that
 * each character knows its face, glyph and scale; the list is then cut into lines by index range,
 * each line's height is measured, and the quads are placed from the top line down. Breaking and
 * placing share one measuring helper, so both see the same kerned advances.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cstdint>

namespace engine::render {
namespace {

// Points into the runs and the atlas, so it is valid only within one layout call; the quads copy
// what they need from it.
struct LaidChar {
  char32_t codepoint;
  const RichTextRun* run;
  const FontFace* face;
  const Glyph* glyph;  // null for a line break or a code point without a glyph or fallback
  float scale;         // output pixels per atlas pixel
};

bool isSpace(char32_t cp) { return cp == U' '; }

// An advance depends on where the line starts, because the first character of a line has no
// neighbour to kern against. Widths must therefore be measured again whenever a line start moves.
class LineMeasure {
 public:
  explicit LineMeasure(const std::vector<LaidChar>& chars) : chars_(chars) {}

  // The pen movement of chars[i], kerned against the character before it on the same line.
  float advance(std::size_t i, std::size_t lineStart) const {
    const LaidChar& c = chars_[i];
    if (!c.glyph) return 0.f;
    float adv = c.glyph->advance * c.scale;
    if (i > lineStart) {
      // Pairs are kerned only within one face. A change of size alone does not stop it; the
      // current character's scale then applies.
      const LaidChar& prev = chars_[i - 1];
      if (prev.face == c.face && prev.glyph) adv += c.face->kerningBetween(prev.glyph->codepoint, c.glyph->codepoint) * c.scale;
    }
    return adv;
  }
  float width(std::size_t begin, std::size_t end) const {
    float w = 0.f;
    for (std::size_t i = begin; i < end; ++i) w += advance(i, begin);
    return w;
  }

 private:
  const std::vector<LaidChar>& chars_;
};

struct Line {
  std::size_t begin, end;
};

}  // namespace

TextLayout layoutText(const FontAtlas& atlas, std::string_view text, const TextLayoutOptions& options) {
  RichTextBase base{.color = options.color, .pixelSize = options.pixelSize, .bold = options.bold};
  return layoutRuns(atlas, options.richText ? parseRichText(text, base) : plainTextRun(text, base), options);
}

TextLayout layoutRuns(const FontAtlas& atlas, const std::vector<RichTextRun>& runs, const TextLayoutOptions& options) {
  TextLayout layout;
  const FontFace* regular = atlas.face(options.bold ? FontStyle::Bold : FontStyle::Regular);
  // Without a face or with an empty atlas the result has no lines at all. This also keeps the
  // divisions by the atlas size below away from zero.
  if (!regular || atlas.width <= 0 || atlas.height <= 0) return layout;

  std::vector<LaidChar> chars;
  for (const RichTextRun& run : runs) {
    const FontFace* face = atlas.face(run.bold ? FontStyle::Bold : FontStyle::Regular);
    float scale = run.pixelSize / face->basePixelSize;
    for (char32_t cp : run.text) {
      // Dropping the carriage return makes "\r\n" a single break. A tab becomes one ordinary space
      // and so can also be a wrap point.
      if (cp == U'\r') continue;
      if (cp == U'\t') cp = U' ';
      const Glyph* glyph = nullptr;
      if (cp != U'\n') {
        glyph = face->find(cp);
        if (!glyph) glyph = face->find(U'?');
      }
      // The code point stays as written (apart from tabs) for the break tests, while kerning and
      // quads go by the glyph found, which may be that of '?'.
      chars.push_back({cp, &run, face, glyph, scale});
    }
  }
  if (chars.empty()) return layout;

  // Break into lines.
  LineMeasure measure(chars);
  const bool wrap = options.wrap && options.box.width > 0.f;
  std::vector<Line> lines;
  std::size_t lineStart = 0;
  // SIZE_MAX means that the current line has no space to break at yet.
  std::size_t lastSpace = SIZE_MAX;
  float pen = 0.f;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].codepoint == U'\n') {
      lines.push_back({lineStart, i});
      lineStart = i + 1;
      lastSpace = SIZE_MAX;
      pen = 0.f;
      continue;
    }
    float adv = measure.advance(i, lineStart);
    // A space never forces a break, so it may hang past the box. The i > lineStart test gives a
    // character wider than the box its own line rather than an empty line before it.
    if (wrap && !isSpace(chars[i].codepoint) && i > lineStart && pen + adv > options.box.width) {
      if (lastSpace != SIZE_MAX) {
        lines.push_back({lineStart, lastSpace});  // the space itself is dropped
        lineStart = lastSpace + 1;
      } else {
        lines.push_back({lineStart, i});
        lineStart = i;
      }
      lastSpace = SIZE_MAX;
      // The characters after the break have moved to the new line. With advances of 20 and a box
      // of 100, "aaa bbb" overflows at the second b: the first line keeps "aaa", the pen restarts
      // at 20 for the b already passed, and this one takes it to 40.
      pen = measure.width(lineStart, i);
      adv = measure.advance(i, lineStart);
    }
    if (isSpace(chars[i].codepoint)) lastSpace = i;
    pen += adv;
  }
  // Closes the last line even if it is empty, so text ending in a line break counts one more line.
  lines.push_back({lineStart, chars.size()});

  // Vertical metrics per line: the tallest character decides; an empty line takes the base size.
  struct LineMetrics {
    float ascent, descent, height;
  };
  std::vector<LineMetrics> metrics;
  float totalHeight = 0.f;
  for (const Line& line : lines) {
    float ascent = 0.f, descent = 0.f, gap = 0.f;
    bool any = false;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const LaidChar& c = chars[i];
      ascent = std::max(ascent, c.face->ascent * c.scale);
      // Descents lie below the baseline and are negative, hence the minimum here and the
      // subtraction in the height: ascent 40, descent -10 and gap 5 at spacing 1.2 give 66.
      descent = std::min(descent, c.face->descent * c.scale);
      gap = std::max(gap, c.face->lineGap * c.scale);
      any = true;
    }
    if (!any) {
      float s = options.pixelSize / regular->basePixelSize;
      ascent = regular->ascent * s;
      descent = regular->descent * s;
      gap = regular->lineGap * s;
    }
    float height = (ascent - descent + gap) * options.lineSpacing;
    metrics.push_back({ascent, descent, height});
    totalHeight += height;
  }

  const Rect& box = options.box;
  float top = 0.f;
  // Finds the top edge of the whole block, with y up: in a box from 0 to 200, a block 100 high
  // starts at 150 for Middle and 100 for Bottom.
  switch (options.verticalAlign) {
    case VerticalAlign::Top: top = box.y + box.height; break;
    case VerticalAlign::Middle: top = box.y + box.height * 0.5f + totalHeight * 0.5f; break;
    case VerticalAlign::Bottom: top = box.y + totalHeight; break;
  }

  const float invW = 1.f / static_cast<float>(atlas.width), invH = 1.f / static_cast<float>(atlas.height);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float lineWidth = measure.width(line.begin, line.end);
    layout.width = std::max(layout.width, lineWidth);
    float x = box.x;
    // Each line is aligned by its own width. In a box of zero width, Center puts half the line
    // left of box.x and Right puts all of it there.
    if (options.align == TextAlign::Center) x = box.x + (box.width - lineWidth) * 0.5f;
    if (options.align == TextAlign::Right) x = box.x + box.width - lineWidth;
    float baseline = top - metrics[l].ascent;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const LaidChar& c = chars[i];
      float adv = measure.advance(i, line.begin);
      if (c.glyph && c.glyph->width > 0 && c.glyph->height > 0) {
        // Kerning moves this glyph, so it is applied before placing it.
        float kern = adv - c.glyph->advance * c.scale;
        const Glyph& g = *c.glyph;
        GlyphQuad q;
        q.x0 = x + kern + g.bearingX * c.scale;
        q.x1 = q.x0 + static_cast<float>(g.width) * c.scale;
        // The bearing leads from the baseline up to the glyph's top edge, so the height is
        // subtracted for the bottom one. Screen y runs up and atlas rows run down, so y1 belongs
        // with v0.
        q.y1 = baseline + g.bearingY * c.scale;
        q.y0 = q.y1 - static_cast<float>(g.height) * c.scale;
        q.u0 = static_cast<float>(g.x) * invW;
        q.v0 = static_cast<float>(g.y) * invH;
        q.u1 = static_cast<float>(g.x + g.width) * invW;
        q.v1 = static_cast<float>(g.y + g.height) * invH;
        q.color = c.run->color;
        q.pixelsPerAtlasPixel = c.scale;
        q.codepoint = g.codepoint;
        layout.quads.push_back(q);
      }
      x += adv;
    }
    top -= metrics[l].height;
  }
  layout.height = totalHeight;
  layout.lineCount = static_cast<int>(lines.size());
  return layout;
}

}  // namespace engine::render
