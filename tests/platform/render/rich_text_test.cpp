/*
 * Feeds marked-up strings to the rich text parser and compares the styled runs that come back,
 * then checks the plain-text path and the UTF-8 decoder. The larger tests walk tables of named
 * cases and stream the name into each failure, so a loop over many inputs still tells which one
 * broke. Run text is UTF-32 and is narrowed before it is compared with the tables' literals.
 */
#include "platform/render/rich_text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::render {
namespace {

const Color kBase = Color::white();
// Red is packed first and alpha last, so this is the same opaque red as the tag value #FF0000.
const Color kRed = Color::fromRgba8(0xff0000ffu);
const Color kTeal = Color::fromRgba8(0x20c0b0ffu);

// Code points from 0x80 up become '#', one for one, so the length is kept. Use it only for ASCII
// expectations, as a real '#' looks the same.
std::string narrow(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '#');
  return out;
}

// The size is the resolved one in pixels: 150% of the base 40 is expected as 60.
struct Expected {
  std::string text;
  Color color;
  bool bold;
  float size;
};

struct RichCase {
  const char* name;
  const char* input;
  std::vector<Expected> runs;
};

// A tag that cannot be applied stays in the text and joins its neighbours: "<size=-3>x<size=big>"
// gives one run, not three.
TEST(RichText, ParsesTagsIntoStyledRuns) {
  const RichCase cases[] = {
      {"plain", "Lv.12", {{"Lv.12", kBase, false, 40}}},
      {"bold", "Lv.<b>12</b>", {{"Lv.", kBase, false, 40}, {"12", kBase, true, 40}}},
      {"colour", "<color=#FF0000>hit</color>!", {{"hit", kRed, false, 40}, {"!", kBase, false, 40}}},
      {"colour in lower case hex, quoted", "<color=\"#20c0b0\">x</color>", {{"x", kTeal, false, 40}}},
      {"named colour", "<COLOR=red>x</color>", {{"x", kRed, false, 40}}},
      {"size in pixels", "a<size=60>b</size>", {{"a", kBase, false, 40}, {"b", kBase, false, 60}}},
      {"size in percent", "<size=150%>b</size>", {{"b", kBase, false, 60}}},
      {"decimal size", "<size=12.5>b</size>", {{"b", kBase, false, 12.5f}}},
      {"nesting closes the innermost", "<size=20><color=#FF0000>a<size=30>b</size>c</color>d</size>",
       {{"a", kRed, false, 20}, {"b", kRed, false, 30}, {"c", kRed, false, 20}, {"d", kBase, false, 20}}},
      {"tag names in any case", "<B>x</B>", {{"x", kBase, true, 40}}},
      {"open tag runs to the end", "<b>abc", {{"abc", kBase, true, 40}}},
      {"unknown tag is text", "<i>x</i>", {{"<i>x</i>", kBase, false, 40}}},
      {"bad colour is text", "<color=#12>x", {{"<color=#12>x", kBase, false, 40}}},
      {"bad size is text", "<size=-3>x<size=big>", {{"<size=-3>x<size=big>", kBase, false, 40}}},
      {"closing what is not open is text", "a</b></color>", {{"a</b></color>", kBase, false, 40}}},
      {"lone brackets are text", "1 < 2 > 0 <", {{"1 < 2 > 0 <", kBase, false, 40}}},
      {"a bracket before a tag", "<<b>x", {{"<", kBase, false, 40}, {"x", kBase, true, 40}}},
      {"tags alone give no runs", "<b></b>", {}},
  };
  for (const RichCase& c : cases) {
    std::vector<RichTextRun> runs = parseRichText(c.input, {.color = kBase, .pixelSize = 40.f});
    // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(narrow(runs[i].text), c.runs[i].text) << c.name << " run " << i;
      EXPECT_EQ(runs[i].color, c.runs[i].color) << c.name << " run " << i;
      EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.name << " run " << i;
      EXPECT_FLOAT_EQ(runs[i].pixelSize, c.runs[i].size) << c.name << " run " << i;
    }
  }
}

// A tag's alpha is multiplied by the base alpha: hex 80 is 128, so the last run gets 0.5 * 128 /
// 255, about 0.251.
TEST(RichText, TagColoursFadeWithTheBaseColour) {
  std::vector<RichTextRun> runs =
      parseRichText("a<color=#FF0000>b</color><color=#FF000080>c</color>", {.color = kBase.withAlpha(0.5f), .pixelSize = 10.f});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(runs[1].color.a, 0.5f);
  EXPECT_NEAR(runs[2].color.a, 0.5f * 128.f / 255.f, 1e-6f);
  EXPECT_FLOAT_EQ(runs[1].color.r, 1.f);
}

// The boldness comes from the base style, so no tag is open for "</b>" to close.
TEST(RichText, BoldBaseCannotBeClosedByAStrayTag) {
  std::vector<RichTextRun> runs = parseRichText("a</b>", {.pixelSize = 10.f, .bold = true});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(narrow(runs[0].text), "a</b>");
  EXPECT_TRUE(runs[0].bold);
}

TEST(RichText, PlainRunKeepsTagsAsWritten) {
  std::vector<RichTextRun> runs = plainTextRun("<b>x</b>", {.pixelSize = 10.f});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(narrow(runs[0].text), "<b>x</b>");
}

// Each byte of a malformed sequence here gives its own U+FFFD. The literal "a\x80" "b" is split
// because a hex escape would take the 'b' as another digit.
TEST(Utf8, DecodesValidAndReplacesMalformedSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"ascii", "Lv.1", U"Lv.1"},
      {"two bytes", "\xC3\x97", U"\u00D7"},
      {"three bytes", "\xE2\x80\xA6", U"\u2026"},
      {"four bytes", "\xF0\x9F\x99\x82", U"\U0001F642"},
      {"lone continuation", "a\x80" "b", U"a\uFFFDb"},
      {"cut short at the end", "a\xE2\x80", U"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate half", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past the Unicode range", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead byte", "\xFF" "x", U"\uFFFDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace engine::render
