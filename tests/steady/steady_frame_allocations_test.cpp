// A level under way allocates nothing frame after frame: the first level played through the real
// session, a finger steering the player left and right across the track (so that it fights, takes
// gloves, hits saws and sends coins flying), the designer's walk-through on so that the run goes
// on through losses. Allocations are counted by the benchmarks' replaced operator new
// (bench/level-scale/allocation_counter.h).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/options.h"
#include "bench/level-scale/allocation_counter.h"
#include "app/common/session.h"
#include "app/common/setup.h"
#include "game/objects/coin.h"
#include "game/player/player.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"


namespace {

// A long level of the game's own kinds: 400 items over a 500-unit track, enemy, glove, coin and
// saw in turn, spread over the five lanes. The run stays under way for the whole test.
std::string LongLevel() {
  static const char* const kKinds[] = {"enemy", "glove", "coin", "saw"};
  constexpr int kItems = 400;
  std::string json = R"({"name": "Long", "trackLength": 500, "playerNumber": 10, "bossNumber": 1000000, "items": [)";
  for (int i = 0; i < kItems; ++i) {
    const std::uint32_t u = static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) + 1) * 2654435761ull);
    const int lane = static_cast<int>((u >> 16) % 5);
    char item[160];
    std::snprintf(item, sizeof item, R"(%s{"kind": "%s", "x": %g, "z": %g%s)", i ? ", " : "", kKinds[i % 4],
                  (lane - 2) * 1.5, 10.0 + 490.0 * (i + 0.5) / kItems, i % 4 == 0 ? ", \"number\": 5}" : "}");
    json += item;
  }
  return json + "]}\n";
}

// A finger down in the first frame, then swept sideways: the player weaves over all five lanes.
class Weave : public engine::InputSource {
 public:
  void eventsFor(std::uint64_t frame, std::vector<engine::InputEvent>& out) override {
    engine::InputEvent e;
    e.kind = frame == 1 ? engine::InputEvent::Kind::Pointer : engine::InputEvent::Kind::Move;
    e.down = frame == 1;
    const double t = static_cast<double>(frame - 1) / 60.0;
    e.position = {540.f + static_cast<float>(3.0 * std::sin(t * 1.7)) * Game::Scripts::Character::Player::kPixelsPerUnit, 960.f};
    out.push_back(e);
  }
};

TEST(SteadyFrames, ALevelUnderWayAllocatesNothingFromFrameToFrame) {
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("plumvane-steady-" + std::to_string(::getpid()));
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work / "content" / "levels");
  {
    // Level 1 of a fresh data folder: the overlay's copy comes before the built-in one.
    std::ofstream(work / "content" / "levels" / "level01.json") << LongLevel();
  }
  engine::log::setStderrEnabled(false);
  app::RunOptions options;
  options.frontEnd = app::FrontEnd::Headless;
  options.scene = "Gameplay";
  options.invincible = true;
  options.dataDir = (work / "data").string();
  app::GameSession session;
  session.setFrontEndSetup([&](engine::Engine& e, std::string*) {
    std::vector<std::string> roots{(work / "content").string()};
    for (const std::string& r : app::contentRoots("")) roots.push_back(r);
    engine::content::setRoots(roots);
    e.input().setSource(std::make_unique<Weave>());
    return true;
  });
  std::string error;
  ASSERT_TRUE(session.start(options, &error)) << error;

  // Past the start of the run (lists grow to their working size), then 25 seconds of play.
  constexpr int kWarmUp = 300, kSteady = 1500;
  for (int f = 1; f <= kWarmUp; ++f) session.frame(1.0 / 60.0);
  using Game::Scripts::Character::Player;
  const int hpBefore = Player::Instance() ? Player::Instance()->GetHp() : 0;
  int framesThatAllocated = 0, framesWithCoinsInFlight = 0;
  std::uint64_t allocations = 0;
  std::vector<Game::Scripts::Coin*> coins;
  for (int f = 0; f < kSteady && !session.over(); ++f) {
    const std::uint64_t before = bench::allocationsSoFar();
    session.frame(1.0 / 60.0);
    const std::uint64_t made = bench::allocationsSoFar() - before;
    allocations += made;
    framesThatAllocated += made > 0 ? 1 : 0;
    session.engine().findAll<Game::Scripts::Coin>(coins);
    for (const Game::Scripts::Coin* coin : coins)
      if (coin->StartDistance() > 0.f) {
        ++framesWithCoinsInFlight;
        break;
      }
  }
  const Player* player = Player::Instance();
  std::printf("%d of %d steady frames allocated (%llu allocations); coins in flight in %d frames; number %d -> %d, "
              "%d fights and %d saws waived\n",
              framesThatAllocated, kSteady, static_cast<unsigned long long>(allocations), framesWithCoinsInFlight, hpBefore,
              player ? player->GetHp() : 0, player ? player->Waived().fights : 0, player ? player->Waived().saws : 0);
  ASSERT_FALSE(session.over()) << "the level runs on through the steady frames";
  ASSERT_NE(player, nullptr);
  EXPECT_GT(framesWithCoinsInFlight, 60) << "the finger sends coins flying";
  EXPECT_NE(player->GetHp(), hpBefore) << "the player fights and takes gloves meanwhile";
  // A kept list that reaches a new high grows (the engine's free slots as the level's dead
  // pile up, the device's record of vibrations): one frame in twenty may allocate for that,
  // not frame after frame.
  EXPECT_LE(framesThatAllocated, kSteady / 20);
  session.finish();
  std::filesystem::remove_all(work);
}

}  // namespace
