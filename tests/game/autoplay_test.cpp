// The bot as an input source: what it sends, and when.
#include <gtest/gtest.h>

#include "game/bot/autoplay.h"
#include "game/characters/enemy.h"
#include "game/level/level.h"
#include "game/player/attack_boss_state.h"
#include "game/player/player.h"
#include "tests/game/support/fixtures.h"
#include "tests/game/support/game_world.h"

namespace {

using Game::Scripts::Character::Player;
using gametest::GameWorld;

// Records every event the bot produces before handing them on.
class Recorder : public engine::InputSource {
 public:
  // Takes ownership of the wrapped source, which lives as long as the recorder.
  explicit Recorder(std::unique_ptr<engine::InputSource> inner) : inner_(std::move(inner)) {}
  void eventsFor(std::uint64_t frame, std::vector<engine::InputEvent>& out) override {
    // The list may already hold events from elsewhere, so only those added by the wrapped source
    // from this index on are recorded.
    const std::size_t before = out.size();
    inner_->eventsFor(frame, out);
    for (std::size_t i = before; i < out.size(); ++i) events.emplace_back(frame, out[i]);
  }
  std::vector<std::pair<std::uint64_t, engine::InputEvent>> events;

 private:
  std::unique_ptr<engine::InputSource> inner_;
};

TEST(Autoplay, PressesAfterItsReactionTimeSteersForTheGloveAndOnlyTouches) {
  gametest::PlayerSceneOptions o;
  // Player and boss start equal, and an attack on an equal boss is beaten back, so the bot can win
  // only by taking the glove first.
  o.playerHp = 1;
  o.bossHp = 1;
  o.extra = ", " + gametest::sawObject("Saw", 0, 8) + ", " + gametest::gloveObject("Glove", -2, 14) +
            R"(, {"name": "Goal", "tag": "Goal", "position": [0, 0, 20],
               "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 4, 1]}}]})";
  GameWorld w;
  w.loadText(gametest::playerScene(o));
  Game::AutoplaySettings s;
  s.reactionFrames = 20;
  auto recorder = std::make_unique<Recorder>(Game::makeAutoplaySource(w.engine(), s));
  // Ownership moves to the input system on the next line; this plain pointer keeps the recorded
  // events readable while the source stays installed.
  Recorder* rec = recorder.get();
  w.engine().input().setSource(std::move(recorder));
  ASSERT_TRUE(w.runUntil([&] { return Game::Scripts::Level::Level::Instance()->CurrentState() ==
                                      Game::Scripts::Level::Level::State::Complete; }, 600));
  w.frames(200);
  // Stops here if nothing was sent, because front() and back() on an empty list are undefined.
  ASSERT_FALSE(rec->events.empty());
  EXPECT_EQ(rec->events.front().first, 21u) << "waits for the level, then its reaction time";
  EXPECT_EQ(rec->events.front().second.phase, engine::TouchPhase::Began);
  for (const auto& [frame, e] : rec->events) EXPECT_EQ(e.kind, engine::InputEvent::Kind::Touch) << "frame " << frame;
  Player* p = Player::Instance();
  EXPECT_EQ(p->GetHp(), 2) << "round the saw and onto the glove";
  // Held through the fight: the boss (1) fell at the first hit.
  EXPECT_EQ(w.find("Boss")->get<Game::Scripts::Character::Enemy>()->GetHp(), 1 - 0 - 15);
  // After the outcome it lifts the finger.
  EXPECT_EQ(rec->events.back().second.phase, engine::TouchPhase::Ended);
}

}  // namespace
