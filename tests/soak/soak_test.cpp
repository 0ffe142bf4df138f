// Fifty levels in one run of the real program: `plumvane --headless --autoplay --levels 50`
// from the boot scene, with the bot pressing the end screens' buttons by touch. The run is made
// once for the suite and looked at from several sides: it ends after fifty finished games; the
// save file holds what those games earned; the engine's object and component counts at each
// level's start are what its items account for, and the process's memory does not creep up;
// the analytics file holds exactly the interstitials that the capping rules allowed, worked out
// here from the requests and the ad network's events in the trace.
//
// The run is at 20 frames a second to keep it short; the game and the bot work in game time.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/level_layout.h"
#include "game/level/level_source.h"
#include "platform/content/content_files.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kLevels = 50;
// Frames a second of the run: few, to keep the run within about two minutes of a debug build.
constexpr int kFps = 20;

// The defaults of the remote configuration (no remote values are given to the run).
constexpr float kInterstitialCapping = 45.f;
constexpr float kFirstInterstitialCapping = 30.f;
constexpr float kRewardedCapping = 45.f;
constexpr int kGamesForInterstitial = 10;

std::vector<json> readLines(const fs::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(json::parse(line));
  return out;
}

std::string runAndRead(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

struct SoakRun {
  fs::path folder;
  int exitStatus = -1;
  double seconds = 0;
  long peakKilobytes = 0;
  std::vector<long> resident;  // samples of the resident size, every 20 ms of wall time
  std::vector<json> trace;
  std::vector<json> analytics;
  json save;

  std::vector<json> of(const std::string& ev) const {
    std::vector<json> out;
    for (const json& l : trace)
      if (l.value("ev", "") == ev) out.push_back(l);
    return out;
  }
  std::vector<json> flow(const std::string& event) const {
    std::vector<json> out;
    for (const json& l : trace)
      if (l.value("ev", "") == "flow" && l.value("event", "") == event) out.push_back(l);
    return out;
  }
};

// Base and one weight per kind of level item.
constexpr std::size_t kFitTerms = 1 + 6;

// Least squares: the residuals of counts against the best fit of rows x weights (normal
// equations, Gaussian elimination with partial pivoting). A term that no row varies gets no
// weight of its own.
std::vector<double> fitResiduals(const std::vector<std::array<double, kFitTerms>>& rows, const std::vector<double>& counts) {
  constexpr std::size_t n = kFitTerms;
  long double a[n][n + 1] = {};
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) a[i][j] += static_cast<long double>(rows[r][i]) * rows[r][j];
      a[i][n] += static_cast<long double>(rows[r][i]) * counts[r];
    }
  std::array<long double, n> w{};
  std::array<std::size_t, n> pivotRow;
  pivotRow.fill(n);
  for (std::size_t col = 0, row = 0; col < n && row < n; ++col) {
    std::size_t pivot = row;
    for (std::size_t i = row + 1; i < n; ++i)
      if (std::fabs(a[i][col]) > std::fabs(a[pivot][col])) pivot = i;
    if (std::fabs(a[pivot][col]) < 1e-9L) continue;
    for (std::size_t j = 0; j <= n; ++j) std::swap(a[row][j], a[pivot][j]);
    for (std::size_t i = 0; i < n; ++i) {
      if (i == row) continue;
      const long double f = a[i][col] / a[row][col];
      for (std::size_t j = 0; j <= n; ++j) a[i][j] -= f * a[row][j];
    }
    pivotRow[col] = row;
    ++row;
  }
  for (std::size_t col = 0; col < n; ++col)
    if (pivotRow[col] < n) w[col] = a[pivotRow[col]][n] / a[pivotRow[col]][col];
  std::vector<double> residual;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    long double fit = 0;
    for (std::size_t i = 0; i < n; ++i) fit += w[i] * rows[r][i];
    residual.push_back(static_cast<double>(counts[r] - fit));
  }
  return residual;
}

SoakRun* g_run = nullptr;

class Soak : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_run = new SoakRun;
    SoakRun& r = *g_run;
    // PLUMVANE_SOAK_KEEP=1 keeps the run's folder; PLUMVANE_SOAK_LOOK_AT=FOLDER looks at a kept
    // run again instead of making a new one (its timings and memory samples are not kept).
    if (const char* kept = std::getenv("PLUMVANE_SOAK_LOOK_AT")) {
      r.folder = kept;
      r.exitStatus = 0;
      readResults(r);
      return;
    }
    r.folder = fs::temp_directory_path() / ("plumvane-soak-" + std::to_string(::getpid()));
    fs::remove_all(r.folder);
    fs::create_directories(r.folder / "data");
    const std::string program = std::string(PLUMVANE_BINARY_DIR) + "/bin/plumvane";
    const std::string traceFile = (r.folder / "trace.jsonl").string(), dataDir = (r.folder / "data").string();
    std::vector<std::string> args = {program, "--headless", "--autoplay", "--levels", std::to_string(kLevels), "--fps", std::to_string(kFps),
                                     "--frames", "400000", "--trace", traceFile, "--data-dir", dataDir};

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    rusage usage{};
    for (;;) {
      const pid_t done = wait4(pid, &status, WNOHANG, &usage);
      if (done == pid) break;
      ASSERT_EQ(done, 0) << "wait4 failed";
      if (long kb = residentKilobytes(pid); kb > 0) r.resident.push_back(kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKilobytes = usage.ru_maxrss;
    readResults(r);
    std::printf("soak: %d levels in %.1f s of wall time, %zu trace lines, peak resident %ld kB\n", kLevels, r.seconds,
                r.trace.size(), r.peakKilobytes);
  }
  static void readResults(SoakRun& r) {
    r.trace = readLines(r.folder / "trace.jsonl");
    r.analytics = readLines(r.folder / "data" / "services" / "analytics.jsonl");
    const std::string show = runAndRead(std::string(PLUMVANE_BINARY_DIR) + "/bin/plumvane-save show '" +
                                        (r.folder / "data" / "save.dat").string() + "' 2>&1");
    r.save = json::parse(show, nullptr, false);
  }
  static void TearDownTestSuite() {
    if (g_run && !std::getenv("PLUMVANE_SOAK_KEEP") && !std::getenv("PLUMVANE_SOAK_LOOK_AT")) fs::remove_all(g_run->folder);
    delete g_run;
    g_run = nullptr;
  }
  const SoakRun& run() const { return *g_run; }
};

TEST_F(Soak, TheRunEndsAfterFiftyFinishedGames) {
  const SoakRun& r = run();
  ASSERT_EQ(r.exitStatus, 0);
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back()["ev"], "end");
  EXPECT_EQ(r.trace.back()["reason"], "levels");
  const auto screens = r.flow("screen");
  ASSERT_EQ(screens.size(), static_cast<std::size_t>(kLevels));
  EXPECT_EQ(screens.back()["finished"], kLevels);
  EXPECT_EQ(r.flow("win").size() + r.flow("lose").size(), static_cast<std::size_t>(kLevels));
  // Every game but the last was left by a button, and each left one was followed by a reload.
  EXPECT_EQ(r.flow("next").size() + r.flow("retry").size(), static_cast<std::size_t>(kLevels - 1));
  int reloads = 0;
  for (const json& a : r.of("action")) reloads += a["type"] == "ReloadScene" && a["phase"] == "end";
  EXPECT_EQ(reloads, kLevels - 1);
  // Levels follow one another by number: after a win the next, after a loss the same.
  const auto levels = r.flow("level");
  ASSERT_EQ(levels.size(), static_cast<std::size_t>(kLevels));
  const auto outcomes = [&] {
    std::vector<json> o;
    for (const json& l : r.trace)
      if (l.value("ev", "") == "flow" && (l["event"] == "win" || l["event"] == "lose")) o.push_back(l);
    return o;
  }();
  for (std::size_t i = 1; i < levels.size(); ++i)
    EXPECT_EQ(levels[i]["level"].get<int>(), levels[i - 1]["level"].get<int>() + (outcomes[i - 1]["event"] == "win" ? 1 : 0)) << i;
  EXPECT_EQ(r.of("log").size() - [&] {
    std::size_t info = 0;
    for (const json& l : r.of("log")) info += l["level"] == "info";
    return info;
  }(), 0u) << "no warning or error in the whole run";
}

TEST_F(Soak, TheButtonsWerePressedByTouchAndEveryVideoOfferTakenWasWatched) {
  const SoakRun& r = run();
  std::map<std::string, int> clicks;
  for (const json& c : r.of("click")) {
    const std::string obj = c["obj"];
    clicks[obj.substr(obj.rfind('/') + 1)] += 1;
  }
  EXPECT_EQ(clicks["Next"], static_cast<int>(r.flow("next").size()));
  EXPECT_EQ(clicks["Retry"], static_cast<int>(r.flow("retry").size()));
  EXPECT_EQ(clicks["Reward"], static_cast<int>(r.flow("reward").size()));
  // The bot takes the offer on every fifth level it wins (the fiftieth ends the run first).
  EXPECT_GE(r.flow("reward").size(), 5u);
  for (const json& answer : r.flow("reward")) EXPECT_EQ(answer["outcome"], "Watched") << answer.dump();
}

TEST_F(Soak, TheSaveFileHoldsWhatTheGamesEarned) {
  const SoakRun& r = run();
  ASSERT_TRUE(r.save.is_object()) << r.save.dump();
  long coins = 0;
  int lastWinCoins = 0;
  for (const json& l : r.trace) {
    if (l.value("ev", "") != "flow") continue;
    if (l["event"] == "win") coins += lastWinCoins = l["coins"].get<int>();
    if (l["event"] == "reward" && l["outcome"] == "Watched") coins += 2L * lastWinCoins;
  }
  const int wins = static_cast<int>(r.flow("win").size());
  EXPECT_EQ(r.save["playCount"], kLevels);
  EXPECT_EQ(r.save["level"], 1 + wins);
  EXPECT_EQ(r.save["nCoins"].get<long>(), coins);
}

TEST_F(Soak, NothingGrowsFromOneLevelToTheNext) {
  const SoakRun& r = run();
  // The engine's counts at each level's first frame against what its file lays out. Every item
  // of a kind is a copy of the same template, so once the services made on first use exist
  // (from the third level on), objects = base + the sum over kinds of (items of the kind) x
  // (objects of its template), exactly, for every level, and the same for components. The
  // base and the weights are fitted to the run; anything a level leaves behind shows as a
  // count above the fit in the levels after it.
  engine::content::setRoots({std::string(PLUMVANE_SOURCE_DIR) + "/content"});
  std::map<std::string, std::array<double, kFitTerms>> terms;
  std::vector<std::array<double, kFitTerms>> rows;
  std::vector<double> objects, components;
  std::set<std::string> files;
  const auto levels = r.flow("level");
  for (std::size_t i = 2; i < levels.size(); ++i) {
    const std::string file = levels[i]["file"];
    if (!terms.count(file)) {
      std::string text, error;
      Game::Scripts::Level::LevelData data;
      ASSERT_TRUE(Game::Scripts::Level::ReadLevelText(file, &text, &error) &&
                  Game::Scripts::Level::parseLevel(text, file, &data, &error))
          << error;
      std::array<double, kFitTerms> t{};
      t[0] = 1.0;
      for (const auto& item : data.items) t[1 + static_cast<std::size_t>(item.kind)] += 1.0;
      terms[file] = t;
    }
    files.insert(file);
    rows.push_back(terms[file]);
    objects.push_back(levels[i]["objects"].get<double>());
    components.push_back(levels[i]["components"].get<double>());
  }
  EXPECT_GE(files.size(), 20u) << "from level 9 on every level is a new one";
  for (const auto& [what, counts] : {std::pair{"objects", objects}, std::pair{"components", components}}) {
    const std::vector<double> residual = fitResiduals(rows, counts);
    ASSERT_EQ(residual.size(), counts.size());
    for (std::size_t i = 0; i < residual.size(); ++i)
      EXPECT_LT(std::fabs(residual[i]), 0.5) << what << " at level " << levels[i + 2]["level"] << " (" << levels[i + 2]["file"]
                                             << "): " << counts[i] << ", " << residual[i] << " off what its items account for";
  }

  // Memory: the last third of the run holds no more than the middle third did, give or take.
  if (r.resident.empty()) GTEST_SKIP() << "a kept run looked at again has no memory samples";
  ASSERT_GE(r.resident.size(), 30u);
  const std::size_t third = r.resident.size() / 3;
  long middle = 0, last = 0;
  for (std::size_t i = third; i < 2 * third; ++i) middle = std::max(middle, r.resident[i]);
  for (std::size_t i = 2 * third; i < r.resident.size(); ++i) last = std::max(last, r.resident[i]);
  std::printf("soak: resident kB, most in the middle third %ld, in the last third %ld\n", middle, last);
  EXPECT_LE(last, middle + middle / 50 + 1024) << "resident kB: middle third " << middle << ", last third " << last;
  EXPECT_LT(r.peakKilobytes, 512L * 1024);
}

// The capping rules worked out from the trace: the requests (Next or Retry), the games played
// before each, the watched rewarded videos, the network's start and its interstitial events.
// Times are the ads' own: the engine's real time (a sum of frame durations) taken as a float.
TEST_F(Soak, TheAnalyticsHoldTheInterstitialsTheCappingAllowed) {
  const SoakRun& r = run();
  std::vector<double> realtime(1, 0.0);
  auto now = [&](const json& line) {
    const std::size_t f = line["f"].get<std::size_t>();
    while (realtime.size() <= f) realtime.push_back(realtime.back() + 1.0 / kFps);
    return static_cast<float>(realtime[f]);
  };
  float initAt = -1.f;
  for (const json& c : r.of("call"))
    if (c["svc"] == "ads" && c["fn"] == "init") initAt = now(c);
  ASSERT_GE(initAt, 0.f) << "the ads were started";

  std::vector<int> expectedShows;  // frames of the requests that the rules let through
  float lastShown = initAt, lastWatched = 0.f;
  bool shownBefore = false, ready = false;
  int games = 0, gamesAtLastAd = 0;
  for (const json& l : r.trace) {
    const std::string ev = l.value("ev", "");
    if (ev == "callback" && l["svc"] == "ads" && l["fn"] == "InterstitialReady") ready = true;
    if (ev == "callback" && l["svc"] == "ads" && l["fn"] == "InterstitialShowSucceeded") {
      // What the capping counts from: the moment the network reports the interstitial shown.
      shownBefore = true;
      lastShown = now(l);
      gamesAtLastAd = games;
    }
    if (ev != "flow") continue;
    const std::string event = l["event"];
    if (event == "win" || event == "lose") ++games;
    if (event == "reward" && l["outcome"] == "Watched") lastWatched = now(l);
    if (event != "next" && event != "retry") continue;
    const float t = now(l);
    const float capping = shownBefore ? kInterstitialCapping : kFirstInterstitialCapping;
    const bool allowed = t - lastWatched >= kRewardedCapping &&
                         (games - gamesAtLastAd >= kGamesForInterstitial || t - lastShown >= capping);
    if (!allowed) continue;
    ASSERT_TRUE(ready) << "a request in frame " << l["f"] << " passed the rules with no interstitial loaded";
    expectedShows.push_back(l["f"].get<int>());
    ready = false;
  }
  ASSERT_GE(expectedShows.size(), 10u) << "fifty levels leave room for many interstitials";

  std::vector<int> requested, shown;
  for (const json& a : r.analytics) {
    if (a.value("name", "") == "ad_fs_requested") requested.push_back(a["frame"]);
    if (a.value("name", "") == "ad_fs_shown") shown.push_back(a["frame"]);
  }
  EXPECT_EQ(requested, expectedShows) << "requests that passed the rules, by frame";
  ASSERT_EQ(shown.size(), expectedShows.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], expectedShows[i] + 1) << "reported shown in the next frame";
}

}  // namespace
