// Coins in flight, in the real level: the camera runs on at about the coin's own speed, and every
// coin the runner takes must still reach the counter on screen and go, soon, without ever
// covering more than a small part of the screen on the way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bot/autoplay.h"
#include "game/level/outcome.h"
#include "game/objects/coin.h"
#include "game/objects/coin_label.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/input/replay_source.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Coin;
using nlohmann::json;

// The coin's radius on screen as a share of the screen's height.
float screenShare(const Coin& coin) {
  const engine::Camera* camera = engine::Camera::main();
  const engine::Vec3 at = camera->worldToScreenPoint(coin.transform().position());
  if (at.z <= camera->nearClipPlane) return 1.f;  // at or behind the lens: the whole screen
  const float pixelsPerUnit = static_cast<float>(engine::Screen::height()) /
                              (2.f * at.z * std::tan(camera->fieldOfView * 0.5f * engine::kDegToRad));
  return Coin::kPictureRadius * coin.transform().lossyScale().x * pixelsPerUnit / static_cast<float>(engine::Screen::height());
}

// Level 1 played by the bot, or from a recorded replay.
void useInput(e2e::LevelWorld& r, const std::string& replay) {
  if (replay.empty()) {
    r.w.engine().input().setSource(Game::makeAutoplaySource(r.w.engine()));
    return;
  }
  std::string error;
  auto source = std::make_unique<engine::ReplaySource>();
  const std::string path = std::string(PLUMVANE_SOURCE_DIR) + "/tests/e2e/data/replays/" + replay + ".jsonl";
  ASSERT_TRUE(engine::ReplaySource::load(path, source.get(), &error)) << error;
  r.w.engine().input().setSource(std::move(source));
}

bool isCoin(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return path.compare(slash == std::string::npos ? 0 : slash + 1, 5, "Coin ") == 0;
}

// What one coin did in the air, as the test saw it at the end of each frame.
struct Flight {
  int frames = 0;           // frames seen in the air
  float largestDrawn = 0.f;  // share of the screen's height, while drawn
  float lastOpacity = 0.f;
  engine::Vec3 lastOnScreen{};
  engine::Vec3 label{};  // the counter's screen position then
};

TEST(CoinFlight, EveryCoinTakenLandsOnTheCounterWithinNinetyFramesAndStaysSmall) {
  for (const std::string input : {"", "good_route"}) {
    const std::string run = input.empty() ? "the bot" : input;
    e2e::LevelWorld r;
    useInput(r, input);
    std::map<const Coin*, Flight> flights;
    ASSERT_TRUE(r.runUntil(
        [&] {
          const engine::Camera* camera = engine::Camera::main();
          const CoinLabel* label = CoinLabel::GetInstance();
          if (!camera || !label) return false;
          for (const Coin* coin : r.w.engine().findAll<Coin>()) {
            if (coin->StartDistance() <= 0.f || coin->object().isMarkedForDestruction()) continue;
            Flight& f = flights[coin];
            ++f.frames;
            f.lastOpacity = coin->PictureOpacity();
            if (f.lastOpacity > 0.f) f.largestDrawn = std::max(f.largestDrawn, screenShare(*coin));
            f.lastOnScreen = camera->worldToScreenPoint(coin->transform().position());
            f.label = label->transform().position();
          }
          return Game::currentOutcome(r.w.engine()).decided;
        },
        60 * 60))
        << run;
    r.frames(120);  // coins taken just before the end land too

    // From the trace: each coin sound is a pickup; each needs a coin gone within 90 frames of it.
    // Pickups and landings in frame order, the earliest landing free for each pickup.
    std::vector<std::uint64_t> pickups, landings;
    for (const json& l : r.w.trace("sfx"))
      if (l["key"] == "coin") pickups.push_back(l["f"]);
    for (const json& l : r.w.trace("destroy"))
      if (isCoin(l.value("obj", ""))) landings.push_back(l["f"]);
    ASSERT_FALSE(pickups.empty()) << run << " takes coins";
    std::size_t next = 0;
    for (const std::uint64_t p : pickups) {
      while (next < landings.size() && landings[next] < p) ++next;
      ASSERT_LT(next, landings.size()) << run << ": the coin taken at frame " << p << " never goes";
      EXPECT_LE(landings[next] - p, 90u) << run << ": the coin taken at frame " << p;
      ++next;
    }

    int longest = 0;
    float largest = 0.f;
    for (const auto& [coin, f] : flights) {
      longest = std::max(longest, f.frames);
      largest = std::max(largest, f.largestDrawn);
      EXPECT_GT(f.lastOpacity, 0.f) << run << ": a coin is seen to land";
      // Within a few steps of the point under the counter, 10 units in front of the camera.
      EXPECT_NEAR(f.lastOnScreen.x, f.label.x, 120.f) << run;
      EXPECT_NEAR(f.lastOnScreen.y, f.label.y, 120.f) << run;
    }
    std::printf("%s: coins taken %zu, gone %zu, seen flying %zu; longest flight %d frames, largest drawn share %.3f\n", run.c_str(),
                pickups.size(), landings.size(), flights.size(), longest, largest);
    EXPECT_EQ(flights.size(), pickups.size()) << run;
    EXPECT_LE(largest, Coin::kFadeTo) << run;
    EXPECT_TRUE(r.w.errors().empty()) << run;
  }
}

}  // namespace
