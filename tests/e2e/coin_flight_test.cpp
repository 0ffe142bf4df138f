// Coins in flight, in the real level played by the bot: the camera runs on at the coin's own
// speed, so a flying coin can stay close in front of it; its picture must never cover more
// than a small part of the screen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "game/bot/autoplay.h"
#include "game/level/outcome.h"
#include "game/objects/coin.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Coin;

// The coin's radius on screen as a share of the screen's height.
float screenShare(const Coin& coin) {
  const engine::Camera* camera = engine::Camera::main();
  const engine::Vec3 at = camera->worldToScreenPoint(coin.transform().position());
  if (at.z <= camera->nearClipPlane) return 1.f;  // at or behind the lens: the whole screen
  const float pixelsPerUnit = static_cast<float>(engine::Screen::height()) /
                              (2.f * at.z * std::tan(camera->fieldOfView * 0.5f * engine::kDegToRad));
  return Coin::kPictureRadius * coin.transform().lossyScale().x * pixelsPerUnit / static_cast<float>(engine::Screen::height());
}

TEST(CoinFlight, AFlyingCoinNeverCoversMoreThanASmallPartOfTheScreen) {
  e2e::LevelWorld r;
  r.w.engine().input().setSource(Game::makeAutoplaySource(r.w.engine()));
  float largestDrawn = 0.f, largest = 0.f;
  std::map<const Coin*, int> drawnFrames;  // per flying coin
  ASSERT_TRUE(r.runUntil(
      [&] {
        for (const Coin* coin : r.w.engine().findAll<Coin>()) {
          if (coin->StartDistance() <= 0.f) continue;  // still on the track
          const float share = screenShare(*coin);
          largest = std::max(largest, share);
          if (coin->PictureOpacity() <= 0.f) continue;
          largestDrawn = std::max(largestDrawn, share);
          ++drawnFrames[coin];
        }
        return Game::currentOutcome(r.w.engine()).decided;
      },
      60 * 60));
  ASSERT_FALSE(drawnFrames.empty()) << "the bot takes coins";
  int longest = 0;
  for (const auto& [id, frames] : drawnFrames) longest = std::max(longest, frames);
  std::printf("flying coins %zu; largest share %.3f, drawn %.3f; drawn in flight for %d frames at most\n", drawnFrames.size(), largest,
              largestDrawn, longest);
  EXPECT_GT(largest, Coin::kFadeTo) << "the run brings a flying coin close to the camera";
  EXPECT_LE(largestDrawn, Coin::kFadeTo);
  EXPECT_LE(longest, 90) << "a flying coin does not trail the camera in sight for seconds";
}

}  // namespace
