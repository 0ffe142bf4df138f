// plumvane-fontbake as a program: the check of the atlas against the game's texts (a text
// drawing a glyph the atlas would not hold fails the bake, naming the text and the glyph), and
// the atlas of only the texts' glyphs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/font_atlas.h"
#include "tests/platform/storage/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::render::FontStyle;
using testing_storage::spit;

// Both faces must be installed at these paths. One case below also expects the regular face's file
// name in the tool's message.
const std::string kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The status stays -1, which no exit code can be, when the pipe cannot be opened or the command
// does not exit normally, so a check for 0 or 1 fails.
struct BakeRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

// The arguments reach the shell as they stand, so the caller separates the words.
BakeRun bake(const std::string& args) {
  const std::string command = std::string(PLUMVANE_FONTBAKE_TOOL) + " --regular " + kRegular + " --bold " + kBold + " " +
                              args + " 2>&1";
  BakeRun run;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return run;
  // A line over 511 characters arrives in pieces that join up again. Reading runs to the end
  // before pclose, so the tool is not left blocked on a full pipe.
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) run.output += buf.data();
  const int raw = pclose(p);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class FontBakeTool : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    fs::create_directories(dir_ / "content" / "ui");
  }

  void content(const std::string& file, const std::string& json) { spit((dir_ / "content" / file).string(), json); }
  std::string args(const std::string& extra) const {
    return "--size 16 --padding 3 --texts " + (dir_ / "content").string() + " --out " + atlasPath() + " " + extra;
  }
  std::string atlasPath() const { return (dir_ / "atlas.pvfont").string(); }

  testing_storage::TempFolder temp_;
  fs::path dir_;
};

TEST_F(FontBakeTool, FailsNamingTheTextAndTheGlyphItCannotDraw) {
  struct Case {
    const char* name;
    const char* json;
    const char* mode;
    std::vector<std::string> said;  // all of these in the message
  };
  const std::vector<Case> cases = {
      {"a sign outside the fixed set", R"({"a": {"fields": {"color": "#FFF",
  "text": "Caf\u00e9"}}})", "", {"ui/shop.json:2 (text)", "\"Café\"", "U+00E9", "does not hold"}},
      {"a sign no face has", "{\"shopTitleText\": \"Skins \xF0\x9F\x99\x82\"}", "--only-texts",
       {"ui/shop.json:1 (shopTitleText)", "U+1F642", "DejaVuSans.ttf has no glyph"}},
      {"a number format", "{\"priceFormat\": \"{n} \xE2\x82\xAA\"}", "", {"(priceFormat)", "U+20AA"}},
      {"a skin's label", "{\"skins\": [{\"id\": 1, \"shopLabel\": \"Ni\u00f1a\"}]}", "", {"(shopLabel)", "U+00F1"}},
      {"a name in a list of names", "{\"fields\": {\"names\": [\"Boy\",\n \"Ni\u00f1a\"]}}", "",
       {"ui/shop.json:2 (names)", "U+00F1"}},
      {"a string that does not end", R"({"text": "Buy)", "--only-texts", {"ui/shop.json:1", "not closed"}},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so a run sees just that case's text.
    content("ui/shop.json", c.json);
    const BakeRun run = bake(args(c.mode));
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.output;
    for (const std::string& s : c.said) EXPECT_NE(run.output.find(s), std::string::npos) << c.name << ": " << run.output;
    EXPECT_FALSE(fs::exists(atlasPath())) << c.name;
  }
}

TEST_F(FontBakeTool, OnlyTextsHoldsWhatTheTextsDrawInBothFaces) {
  // The letters of ZZZZZZ and Quit occur in no real text here, so finding one in the atlas means a
  // colour or a type name was taken for a text.
  content("ui/hud.json", R"({"fields": {"levelFormat": "LEVEL {n}", "color": "#ZZZZZZ", "type": "Quit",
    "names": ["Jo", {"type": "Quit"}], "bodyColors": ["#ZZZZZZ"]}})");
  spit((dir_ / "program.txt").string(), "# a comment: Q\nLv.{n}\n");
  const BakeRun run = bake(args("--only-texts --program-texts " + (dir_ / "program.txt").string()));
  ASSERT_EQ(run.status, 0) << run.output;
  auto loaded = engine::render::loadFontAtlas(atlasPath());
  ASSERT_TRUE(loaded) << loaded.error;
  for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
    const auto* face = loaded.atlas->face(style);
    ASSERT_NE(face, nullptr);
    // The digits, minus sign and question mark are spelled in none of the texts and must be there
    // all the same.
    for (char c : std::string("LEVv.0123456789- ?Jo")) EXPECT_NE(face->find(static_cast<unsigned char>(c)), nullptr) << c;
    // Not texts: colours, type names, comments, the placeholder's braces.
    for (char c : std::string("ZQuit{}n")) EXPECT_EQ(face->find(static_cast<unsigned char>(c)), nullptr) << c;
  }
}

// Runs without --only-texts, so the shipped texts are held against the fixed set. The atlas goes
// to a temporary folder, away from the source tree.
TEST(FontBakeToolOnTheGame, TheGamesTextsAllFitTheFixedSet) {
  const std::string dir = std::string(PLUMVANE_SOURCE_DIR);
  testing_storage::TempFolder temp;
  const std::string out = temp.file("game.pvfont");
  const BakeRun run = bake("--size 16 --padding 3 --texts " + dir + "/content --program-texts " + dir +
                       "/tools/fontbake/program_texts.txt --out " + out);
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
