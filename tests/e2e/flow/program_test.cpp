// Whole games through the real program from the boot scene: `plumvane --headless --autoplay
// --levels N --data-dir D`, with the bot pressing the end screens' buttons by touch. Checked on
// the trace, the save file (read with plumvane-save) and the analytics records in D.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string readAll(FILE* pipe) {
  std::string out;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return out;
}

std::vector<json> jsonLines(const std::string& text) {
  std::vector<json> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    if (stop > start) lines.push_back(json::parse(text.substr(start, stop - start)));
    start = stop + 1;
  }
  return lines;
}

struct PlayedGames {
  explicit PlayedGames(const std::string& args) {
    folder = fs::temp_directory_path() /
             ("plumvane-flow-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string bin = std::string(PLUMVANE_BINARY_DIR) + "/bin/";
    FILE* pipe = popen((bin + "plumvane --headless --trace - --data-dir '" + folder.string() + "' " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return;
    out = readAll(pipe);
    status = pclose(pipe);
    lines = jsonLines(out);
    FILE* show = popen((bin + "plumvane-save show '" + (folder / "save.dat").string() + "' 2>&1").c_str(), "r");
    if (show) {
      save = json::parse(readAll(show), nullptr, false);
      pclose(show);
    }
    std::ifstream records(folder / "services" / "analytics.jsonl");
    std::string line;
    while (std::getline(records, line))
      if (!line.empty()) analytics.push_back(json::parse(line));
  }
  ~PlayedGames() { fs::remove_all(folder); }

  std::vector<json> flow(const std::string& event) const {
    std::vector<json> v;
    for (const json& l : lines)
      if (l.value("ev", "") == "flow" && l["event"] == event) v.push_back(l);
    return v;
  }
  std::vector<json> of(const std::string& ev) const {
    std::vector<json> v;
    for (const json& l : lines)
      if (l.value("ev", "") == ev) v.push_back(l);
    return v;
  }
  std::vector<double> analyticsTimes(const std::string& name) const {
    std::vector<double> v;
    for (const json& a : analytics)
      if (a.value("name", "") == name) v.push_back(a["time"]);
    return v;
  }

  fs::path folder;
  int status = -1;
  std::string out;
  std::vector<json> lines;
  json save;
  std::vector<json> analytics;
};

TEST(Program, ThreeLevelsFromTheBootSceneWinReloadAndShowOneInterstitial) {
  const PlayedGames g("--autoplay --levels 3");
  ASSERT_EQ(g.status, 0) << g.out.substr(0, 400);
  ASSERT_FALSE(g.lines.empty());
  const json& end = g.lines.back();
  EXPECT_EQ(end["ev"], "end");
  EXPECT_EQ(end["reason"], "levels");

  // Three levels, one after the other: the boot's open, then two reloads with the next level.
  const auto levels = g.flow("level");
  ASSERT_EQ(levels.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(levels[i]["level"], i + 1);
    EXPECT_EQ(levels[i]["file"], "levels/level0" + std::to_string(i + 1) + ".json");
  }
  EXPECT_EQ(g.flow("win").size(), 3u);
  EXPECT_TRUE(g.flow("lose").empty());
  int reloads = 0, opens = 0;
  for (const json& a : g.of("action")) {
    if (a["phase"] != "end" || a["scene"] != "Gameplay") continue;
    reloads += a["type"] == "ReloadScene";
    opens += a["type"] == "OpenScene";
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(reloads, 2);
  // Each reload was asked for by a Next pressed by touch, and went to the level that followed.
  const auto next = g.flow("next");
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0]["level"], 2);
  EXPECT_EQ(next[1]["level"], 3);
  int nextClicks = 0;
  for (const json& c : g.of("click")) nextClicks += c["obj"] == "SceneManager/scenes/Gameplay/Flow/Flow Canvas/Win Screen/Next";
  EXPECT_EQ(nextClicks, 2);

  // The save file: three games played, three won.
  ASSERT_TRUE(g.save.is_object()) << g.save.dump();
  EXPECT_EQ(g.save["level"], 4);
  EXPECT_EQ(g.save["playCount"], 3);
  int coins = 0;
  for (const json& w : g.flow("win")) coins += w["coins"].get<int>();
  EXPECT_EQ(g.save["nCoins"], coins);

  // The first Next comes before 45 s, inside the rewarded-video capping that holds from the
  // start; the second comes later, and an interstitial is shown.
  EXPECT_LT(next[0]["t"].get<double>(), 45.0);
  EXPECT_GE(next[1]["t"].get<double>(), 45.0);
  const auto shown = g.analyticsTimes("ad_fs_shown");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(g.analyticsTimes("ad_fs_requested").size(), 1u);
  EXPECT_GT(shown[0], next[1]["t"].get<double>());
  EXPECT_LT(shown[0], levels[2]["t"].get<double>() + 0.1) << "the reload comes under the interstitial";
}

TEST(Program, TheSameGamesGiveTheSameTraceByteForByte) {
  const PlayedGames a("--autoplay --levels 2");
  const PlayedGames b("--autoplay --levels 2");
  ASSERT_EQ(a.status, 0);
  ASSERT_FALSE(a.out.empty());
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
