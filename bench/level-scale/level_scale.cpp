// The real game at scale: generated levels played headless through the Gameplay scene.
//
//   bench_level_scale [--items N[,N...]] [--frames F]     (defaults: 100,1000,10000,100000 and 3000)
//
// For each N the level of generated_level.h is laid over the built-in content as level 1 and
// played by the real session (the scene file, components, physics, labels, cameras and flow) at
// the fixed 1/60 s step, in a process of its own (so that peak memory is that level's), with the
// designer's walk-through on so that the run goes on through losses, and the finger of
// sine_drag.h. A row per N:
//   setup ms     session start: content, boot scene and the level's layout
//   median, p95  microseconds per frame over frames 1..F (the engine's whole frame)
//   RSS MB       peak resident memory of the process
//   teardown ms  the session's end and the engine's release of the level, after the last frame
//   allocs/frame heap allocations per frame in the steady state (frames 301..F: the run is
//                under way), median and mean, counted by the replaced operator new below;
//                0 for a run of fewer frames (--frames 1 times the start, one frame and the end)
//   and the run's counters: the number at the end, enemies beaten, lost fights, gloves and coins
//   taken (gone from the track), saw hits.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/common/options.h"
#include "app/common/session.h"
#include "app/common/setup.h"
#include "game/characters/enemy.h"
#include "game/objects/coin.h"
#include "game/player/player.h"
#include "generated_level.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "allocation_counter.h"
#include "sine_drag.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kSteadyFrom = 301;

struct Row {
  int items = 0;
  double setupMs = 0, teardownMs = 0, medianUs = 0, p95Us = 0, rssMb = 0, allocMedian = 0, allocMean = 0;
  int number = 0, beaten = 0, lostFights = 0, gloves = 0, coins = 0, sawHits = 0;
  bool ok = false;
};

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

Row playLevel(int items, std::uint64_t frames) {
  Row row;
  row.items = items;
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("plumvane-level-scale-" + std::to_string(::getpid()));
  std::filesystem::remove_all(work);
  const bench::GeneratedLevel level = bench::generateLevel(items);
  // Level 1 of a fresh data folder plays levels/level01.json: the overlay's copy comes first.
  if (!writeFile(work / "content" / "levels" / "level01.json", level.json)) {
    std::fprintf(stderr, "bench_level_scale: cannot write the level into %s\n", work.c_str());
    return row;
  }

  engine::log::setStderrEnabled(false);
  app::RunOptions options;
  options.frontEnd = app::FrontEnd::Headless;
  options.scene = "Gameplay";
  options.frames = frames;
  options.invincible = true;
  options.dataDir = (work / "data").string();

  std::optional<app::GameSession> running(std::in_place);
  app::GameSession& session = *running;
  session.setFrontEndSetup([&](engine::Engine& e, std::string*) {
    std::vector<std::string> roots{(work / "content").string()};
    for (const std::string& r : app::contentRoots("")) roots.push_back(r);
    engine::content::setRoots(roots);
    e.input().setSource(std::make_unique<bench::SineDrag>());
    return true;
  });
  std::string error;
  const Clock::time_point s0 = Clock::now();
  if (!session.start(options, &error)) {
    std::fprintf(stderr, "bench_level_scale: %s\n", error.c_str());
    return row;
  }
  row.setupMs = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();

  std::vector<double> us, allocs;
  us.reserve(frames);
  allocs.reserve(frames);
  for (std::uint64_t f = 1; f <= frames && !session.over(); ++f) {
    const std::uint64_t a0 = bench::allocationsSoFar();
    const Clock::time_point t0 = Clock::now();
    session.frame(bench::SineDrag::kFrameSeconds);
    const Clock::time_point t1 = Clock::now();
    const std::uint64_t a1 = bench::allocationsSoFar();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (f >= kSteadyFrom) allocs.push_back(static_cast<double>(a1 - a0));
  }
  row.medianUs = quantile(us, 0.5);
  row.p95Us = quantile(us, 0.95);
  row.allocMedian = quantile(allocs, 0.5);
  double sum = 0;
  for (double a : allocs) sum += a;
  row.allocMean = allocs.empty() ? 0.0 : sum / static_cast<double>(allocs.size());

  engine::Engine& e = session.engine();
  using Game::Scripts::Character::Character;
  using Game::Scripts::Character::Enemy;
  using Game::Scripts::Character::Player;
  if (Player* p = Player::Instance()) {
    row.number = p->GetHp();
    row.lostFights = p->Waived().fights;
    row.sawHits = p->Waived().saws;
  }
  for (Enemy* enemy : e.findAll<Enemy>(true))
    if (enemy->Type == Character::CharacterType::Enemy && enemy->GetHp() <= 0) ++row.beaten;
  int glovesLeft = 0;
  e.forEachObject([&](engine::Object& o) { glovesLeft += o.compareTag("Glove") ? 1 : 0; });
  row.gloves = level.gloves - glovesLeft;
  row.coins = level.coins - static_cast<int>(e.findAll<Game::Scripts::Coin>(true).size());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  row.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  row.ok = us.size() == frames;
  const Clock::time_point d0 = Clock::now();
  session.finish();
  running.reset();
  row.teardownMs = std::chrono::duration<double, std::milli>(Clock::now() - d0).count();
  std::filesystem::remove_all(work);
  return row;
}

}  // namespace

namespace {

// Each level runs in a child process: a fresh program state and its own peak memory.
bool playInChild(int items, std::uint64_t frames, Row* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    Row row = playLevel(items, frames);
    const bool written = write(fds[1], &row, sizeof row) == static_cast<ssize_t>(sizeof row);
    close(fds[1]);
    std::_Exit(written && row.ok ? 0 : 1);
  }
  close(fds[1]);
  const bool read = ::read(fds[0], out, sizeof *out) == static_cast<ssize_t>(sizeof *out);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return read && out->ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{100, 1000, 10000, 100000};
  std::uint64_t frames = 3000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--items" && hasValue && bench::parseItemCounts(argv[i + 1], 1000000, &sizes)) {
      ++i;
    } else if (a == "--frames" && hasValue && std::strtoull(argv[i + 1], nullptr, 10) > 0) {
      frames = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: bench_level_scale [--items N[,N...]] [--frames F (1 or more)]\n");
      return 2;
    }
  }
  std::printf("%7s %9s %10s %9s %8s %11s %15s | %6s %6s %6s %6s %6s %6s\n", "items", "setup ms", "median us",
              "p95 us", "RSS MB", "teardown ms", "allocs/frame", "number", "beaten", "lost", "gloves", "coins", "saws");
  std::vector<Row> rows;
  for (int n : sizes) {
    Row row;
    if (!playInChild(n, frames, &row)) {
      std::fprintf(stderr, "bench_level_scale: the level of %d items did not run %llu frames\n", n,
                   static_cast<unsigned long long>(frames));
      return 1;
    }
    std::printf("%7d %9.1f %10.1f %9.1f %8.1f %11.1f %7.0f /%6.1f | %6d %6d %6d %6d %6d %6d\n", row.items,
                row.setupMs, row.medianUs, row.p95Us, row.rssMb, row.teardownMs, row.allocMedian, row.allocMean, row.number, row.beaten,
                row.lostFights, row.gloves, row.coins, row.sawHits);
    std::fflush(stdout);
    rows.push_back(row);
  }
  for (std::size_t i = 1; i < rows.size(); ++i)
    std::printf("cost(%d) / cost(%d) = %.2f\n", rows[i].items, rows[i - 1].items, rows[i].medianUs / rows[i - 1].medianUs);
  return 0;
}
