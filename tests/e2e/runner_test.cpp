// Level 1 through the real program: `plumvane --headless --scene Gameplay ...`, checked on the
// trace it writes to stdout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/program_output.h"

namespace {

using nlohmann::json;

// Each test hands `run` its extra options; `run` starts the program in a shell, splits its stdout
// into JSON lines and returns them with the exit status. The tests then pick trace lines by kind
// with `of`, or read the closing summary with `end`, which is simply the last line, null when
// there was none. Tests share no state: each run gets a data folder of its own, removed once the
// output is parsed.
struct RunResult {
  int status = -1;
  std::string out;
  std::vector<json> lines;
  json end() const { return lines.empty() ? json() : lines.back(); }
  std::vector<json> of(const std::string& kind) const {
    std::vector<json> v;
    for (const json& l : lines)
      if (l.value("ev", "") == kind) v.push_back(l);
    return v;
  }
};

// With --scene Gameplay the scene object's creation makes the scene manager, which takes the
// level's root over: objects are named by their path below that root.
bool isObject(const json& obj, const std::string& belowRoot) {
  // Ten is the length of "/Gameplay/". For "X/Gameplay/Player" (17 characters) and "Player" (6),
  // the comparison starts at 17 - 6 - 10 = 1. The size test comes first because that unsigned
  // subtraction would wrap on a shorter path.
  if (!obj.is_string()) return false;
  const std::string path = obj.get<std::string>();
  return path == "Gameplay/" + belowRoot ||
         (path.size() > belowRoot.size() + 10 && path.compare(path.size() - belowRoot.size() - 10, std::string::npos, "/Gameplay/" + belowRoot) == 0);
}

std::string program() { return std::string(PLUMVANE_BINARY_DIR) + "/bin/plumvane"; }
std::string replay(const std::string& name) {
  return std::string(PLUMVANE_SOURCE_DIR) + "/tests/e2e/data/replays/" + name + ".jsonl";
}

RunResult run(const std::string& args) {
  const auto data = std::filesystem::temp_directory_path() / ("plumvane-e2e-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(data);
  const std::string command = program() + " --headless --scene Gameplay --data-dir '" + data.string() + "' --trace - " + args + " 2>/dev/null";
  RunResult r;
  e2e::ProgramOutput o = e2e::runCommand(command);
  if (o.status == -1) return r;
  r.out = std::move(o.out);
  r.status = o.status;
  std::size_t start = 0;
  while (start < r.out.size()) {
    std::size_t stop = r.out.find('\n', start);
    // A last line without a newline still counts: it runs to the end of the text, and the next
    // start lies past it, ending the loop.
    if (stop == std::string::npos) stop = r.out.size();
    // Empty lines are skipped. Text that is not JSON does not throw here: it is kept as a
    // discarded value in its place.
    if (stop > start) r.lines.push_back(json::parse(r.out.substr(start, stop - start), nullptr, false));
    start = stop + 1;
  }
  // Runs within one test use the same folder name, so without this the second would start on the
  // data the first saved.
  std::filesystem::remove_all(data);
  return r;
}

TEST(Runner, TheBotWinsTheLevelAndTheRunEndsTwoSecondsAfter) {
  const RunResult r = run("--autoplay --until-outcome");
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 500);
  const json end = r.end();
  EXPECT_EQ(end["ev"], "end");
  EXPECT_EQ(end["reason"], "outcome");
  EXPECT_EQ(end["outcome"], "won");
  EXPECT_GT(end["player_hp"].get<int>(), 100);
  // The boss's number reached 0 or below 2 s of game time before the end.
  double fell = -1;
  // Only the first such line counts, as the boss can be hit again after falling; -1 means it never
  // fell.
  for (const json& l : r.of("hp"))
    if (isObject(l["obj"], "Track/Arena/Boss") && l["hp"].get<int>() <= 0 && fell < 0) fell = l["t"];
  ASSERT_GE(fell, 0.0);
  // One frame of slack, since the end can only land on a frame.
  EXPECT_NEAR(end["t"].get<double>() - fell, 2.0, 1.0 / 60.0 + 1e-6);
}

TEST(Runner, WithoutInputTheLevelStaysInBeginAndThePlayerFiresIdleOnce) {
  const RunResult r = run("--frames 300");
  ASSERT_EQ(r.status, 0);
  const auto levels = r.of("level");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0]["state"], "Begin");
  int idles = 0, others = 0;
  for (const json& l : r.of("trigger"))
    if (isObject(l["obj"], "Player")) (l["name"] == "Idle" ? idles : others) += 1;
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(r.end()["frames"], 300);
  EXPECT_EQ(r.end()["outcome"], "running");
  EXPECT_EQ(r.end()["player_hp"], 1);
}

TEST(Runner, ReplaysEndWonOrLostWithThePlayersNumber) {
  struct Case {
    const char* replay;
    const char* outcome;
    int hp;
  };
  for (Case c : {Case{"good_route", "won", 120}, Case{"ten_vs_nine", "won", 118}, Case{"ten_vs_ten", "lost", 0},
                 Case{"saw", "lost", 0}}) {
    const RunResult r = run("--input '" + replay(c.replay) + "' --until-outcome");
    ASSERT_EQ(r.status, 0) << c.replay;
    EXPECT_EQ(r.end()["outcome"], c.outcome) << c.replay;
    EXPECT_EQ(r.end()["player_hp"], c.hp) << c.replay;
    EXPECT_EQ(r.end()["reason"], "outcome") << c.replay;
  }
}

TEST(Runner, TheSameReplayGivesTheSameTraceByteForByte) {
  const RunResult a = run("--input '" + replay("ten_vs_ten") + "' --until-outcome");
  const RunResult b = run("--input '" + replay("ten_vs_ten") + "' --until-outcome");
  // Two runs that wrote nothing would also compare equal.
  ASSERT_FALSE(a.out.empty());
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
