// The game flow inside the real Gameplay scene, run in the test's process: what the end of a
// level records, the end screens and their buttons pressed by touch, the reload with the next
// (or the same) level, the level chosen by the profile, the reward by video, the settings panel
// on the start screen, and the sounds and vibrations of a played level.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/preference.h"
#include "framework/data/profile.h"
#include "framework/device/sound_manager.h"
#include "framework/scenes/gameplay.h"
#include "framework/services/ads.h"
#include "game/bot/autoplay.h"
#include "game/characters/character.h"
#include "game/flow/game_flow.h"
#include "game/flow/level_pickups.h"
#include "game/flow/run_record.h"
#include "game/flow/screens.h"
#include "game/flow/settings_panel.h"
#include "game/level/level.h"
#include "game/level/level_layout.h"
#include "game/level/outcome.h"
#include "game/objects/label_plate.h"
#include "game/player/player.h"
#include "platform/input/replay_source.h"
#include "platform/services/ad_overlay.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Character::Player;
using Game::Scripts::Flow::GameFlow;
using Game::Scripts::Level::Level;
using Game::Scripts::Level::LevelLayout;
using nlohmann::json;
using Phase = GameFlow::Phase;
using Kind = GameFlow::Choice::Kind;

constexpr int kMinute = 60 * 60;

// A scene of a track alone that lays `levelFile` itself (the test data's levels).
std::string trackOnlyScene(const std::string& levelFile) {
  return R"({"objects": [{"name": "Track", "components": [{"type": "LevelLayout", "fields": {"levelFile": ")" + levelFile + R"(",
    "enemyTemplate": {"template": "templates/enemy.json"}, "gloveTemplate": {"template": "templates/glove.json"},
    "sawTemplate": {"template": "templates/saw.json"}, "swingSawTemplate": {"template": "templates/swing_saw.json"},
    "spinSawTemplate": {"template": "templates/spin_saw.json"}, "coinTemplate": {"template": "templates/coin.json"}}}]}]})";
}

// The level with an event system, as the boot scene gives it one, so that touches reach buttons.
struct FlowWorld : e2e::LevelWorld {
  explicit FlowWorld(bool loadNow = true) : LevelWorld(false) {
    w.engine().createObject("EventSystem").add<engine::ui::EventSystem>();
    if (loadNow) load();
  }

  GameFlow& flow() {
    GameFlow* f = GameFlow::Instance();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  Plumvane::Profile& profile() { return *Plumvane::Profile::Instance(); }

  void playWithTheLevelBot() { w.engine().input().setSource(Game::makeAutoplaySource(w.engine())); }
  // Plays one of the end-to-end replays (tests/e2e/data/replays) as the input.
  [[nodiscard]] bool playReplay(const char* file) {
    std::string error;
    auto source = std::make_unique<engine::ReplaySource>();
    if (!engine::ReplaySource::load(std::string(PLUMVANE_SOURCE_DIR).append("/tests/e2e/data/replays/").append(file), source.get(), &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    w.engine().input().setSource(std::move(source));
    return true;
  }
  // Presses the screen once and keeps the finger there: the run goes straight on.
  void pressAndHold() { w.touch(engine::TouchPhase::Began, 540, 600, 0); }

  bool runToPhase(Phase phase, int limit = kMinute) {
    return runUntil([&] { return GameFlow::Instance() && GameFlow::Instance()->CurrentPhase() == phase; }, limit);
  }
  // A new flow (after a reload). Compared by handle: the new component may sit at the old
  // one's address.
  bool runToNewLevel(engine::ComponentId old, int limit = 600) {
    return runUntil([&] { return GameFlow::Instance() && GameFlow::Instance()->id() != old; }, limit);
  }

  // A finger down at a point and up in the next frame.
  void tap(engine::Vec2 at) {
    w.touch(engine::TouchPhase::Began, at.x, at.y, 3);
    frame();
    w.touch(engine::TouchPhase::Ended, at.x, at.y, 3);
    frame();
  }
  std::optional<engine::Vec2> choice(Kind kind) {
    for (const GameFlow::Choice& c : flow().Choices())
      if (c.kind == kind) return c.screenPoint;
    return std::nullopt;
  }
  void tapButton(engine::Ref<engine::ui::Button> button) {
    ASSERT_TRUE(button.get());
    const auto quad = engine::ui::screenQuadOf(button->object());
    ASSERT_TRUE(quad.has_value());
    tap(quad->center());
  }

  std::vector<json> flowEvents(const std::string& event) const {
    std::vector<json> out;
    for (const json& l : w.trace("flow"))
      if (l["event"] == event) out.push_back(l);
    return out;
  }
  int effects(const std::string& key) const {
    int n = 0;
    for (const json& l : w.trace("sfx")) n += l["key"] == key;
    return n;
  }
  int vibrations(std::int64_t ms, std::int32_t amplitude) {
    int n = 0;
    for (const auto& v : run.bridge().vibrations()) n += v.milliseconds == ms && v.amplitude == amplitude;
    return n;
  }
  int triggers(const std::string& obj, const std::string& name) const {
    int n = 0;
    for (const auto& [f, t] : w.triggersOf(obj)) n += t == name;
    return n;
  }
};

TEST(GameFlow, AWinIsRecordedAndNextReloadsTheFollowingLevel) {
  FlowWorld r;
  const engine::ComponentId first = r.flow().id();
  EXPECT_EQ(r.flow().LevelNumber(), 1);
  EXPECT_EQ(r.flow().LevelFile(), "levels/level01.json");
  r.playWithTheLevelBot();
  ASSERT_TRUE(r.runToPhase(Phase::Decided));
  EXPECT_TRUE(r.flow().Won());
  EXPECT_EQ(Plumvane::Gameplay::Instance()->CurrentState(), Plumvane::Gameplay::State::Win);
  const int collected = r.w.find("Flow")->get<Game::Scripts::Flow::LevelPickups>()->CoinsCollected();
  EXPECT_EQ(r.flow().CoinsEarned(), collected * 10 + 20);
  EXPECT_EQ(r.profile().Level(), 2);
  EXPECT_EQ(r.profile().PlayCount(), 1);
  EXPECT_EQ(r.profile().CoinAmount(), r.flow().CoinsEarned());
  EXPECT_EQ(Game::finishedGames(r.w.engine()), 0) << "finished when its end screen is up";

  // The win screen comes 1.5 s of game time after the outcome, with both buttons to press.
  ASSERT_TRUE(r.runToPhase(Phase::EndScreen, 200));
  const auto win = r.flowEvents("win"), screen = r.flowEvents("screen");
  ASSERT_EQ(win.size(), 1u);
  ASSERT_EQ(screen.size(), 1u);
  EXPECT_EQ(screen[0]["f"].get<int>() - win[0]["f"].get<int>(), 90);
  EXPECT_EQ(screen[0]["screen"], "win");
  EXPECT_EQ(Game::finishedGames(r.w.engine()), 1);
  EXPECT_TRUE(r.flow().winScreen->object().activeInHierarchy());
  EXPECT_EQ(r.flow().winScreen->coinsText->text(), "+" + std::to_string(r.flow().CoinsEarned()));
  EXPECT_EQ(r.flow().winScreen->titleText->text(), "LEVEL 1\nCOMPLETE");
  // The stars follow the share of the level's coins picked up; the earned ones are lit.
  const auto* pickups = r.w.find("Flow")->get<Game::Scripts::Flow::LevelPickups>();
  const auto& winScreen = *r.flow().winScreen;
  EXPECT_EQ(winScreen.StarsShown(), Game::Scripts::Flow::WinScreen::StarsFor(pickups->CoinsCollected(), pickups->CoinsInLevel(),
                                                                          winScreen.twoStarShare, winScreen.threeStarShare));
  ASSERT_EQ(winScreen.stars.size(), 3u);
  for (std::size_t i = 0; i < winScreen.stars.size(); ++i) {
    const engine::Object* star = winScreen.stars[i].get();
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->activeInHierarchy());
    EXPECT_EQ(star->get<engine::ui::Image>()->color(), static_cast<int>(i) < winScreen.StarsShown() ? winScreen.starColor : winScreen.starOffColor)
        << "star " << i + 1;
  }
  ASSERT_TRUE(r.choice(Kind::Reward).has_value());
  const auto next = r.choice(Kind::Next);
  ASSERT_TRUE(next.has_value());

  // Next by touch: no interstitial can show (the ads never started here), so the reload follows.
  r.tap(*next);
  EXPECT_EQ(r.flowEvents("next").size(), 1u);
  EXPECT_EQ(r.flowEvents("next")[0]["level"], 2);
  ASSERT_TRUE(r.runToNewLevel(first));
  EXPECT_EQ(GameFlow::Instance()->LevelNumber(), 2);
  EXPECT_EQ(GameFlow::Instance()->LevelFile(), "levels/level02.json");
  EXPECT_EQ(r.w.find("Track")->get<LevelLayout>()->LoadedFile(), "levels/level02.json");
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
  EXPECT_EQ(GameFlow::Instance()->hud->levelText->text(), "LEVEL 2");
  // The run's record outlives the reload.
  EXPECT_EQ(Game::finishedGames(r.w.engine()), 1);
  bool reloaded = false;
  for (const json& l : r.w.trace("action")) reloaded = reloaded || (l["type"] == "ReloadScene" && l["phase"] == "end");
  EXPECT_TRUE(reloaded);
  EXPECT_TRUE(r.w.errors().empty()) << r.w.errors().front();
}

TEST(GameFlow, ALossOffersRetryWhichPlaysTheSameLevelAgain) {
  FlowWorld r;
  const engine::ComponentId first = r.flow().id();
  r.pressAndHold();
  ASSERT_TRUE(r.runToPhase(Phase::Decided));
  EXPECT_FALSE(r.flow().Won());
  EXPECT_EQ(Plumvane::Gameplay::Instance()->CurrentState(), Plumvane::Gameplay::State::Lose);
  EXPECT_EQ(r.profile().Level(), 1);
  EXPECT_EQ(r.profile().PlayCount(), 1);
  EXPECT_EQ(r.profile().CoinAmount(), 0);
  EXPECT_EQ(r.effects("lose"), 1);
  EXPECT_EQ(r.vibrations(80, 255), 1) << "one heavy vibration at the loss";

  ASSERT_TRUE(r.runToPhase(Phase::EndScreen, 200));
  EXPECT_TRUE(r.flow().loseScreen->object().activeInHierarchy());
  EXPECT_TRUE(r.choice(Kind::Next) == std::nullopt);
  r.w.touch(engine::TouchPhase::Ended, 540, 600, 0);
  r.frame();
  const auto retry = r.choice(Kind::Retry);
  ASSERT_TRUE(retry.has_value());
  r.tap(*retry);
  ASSERT_TRUE(r.runToNewLevel(first));
  EXPECT_EQ(GameFlow::Instance()->LevelNumber(), 1);
  EXPECT_EQ(r.w.find("Track")->get<LevelLayout>()->LoadedFile(), "levels/level01.json");
  ASSERT_EQ(r.flowEvents("retry").size(), 1u);
  EXPECT_EQ(r.flowEvents("retry")[0]["level"], 1);
}

// The answers a lose screen's video offer is tried with: a video watched once the ads have
// started, and none ready before they have.
struct VideoAnswer {
  bool adsStarted;
  const char* outcome;
  bool paid;
};
constexpr VideoAnswer kVideoAnswers[] = {{true, "Watched", true}, {false, "NotReady", false}};

// A lost run's coins are not the player's, but the lose screen offers them for a video: only
// a watched one pays, any other answer leaves the offer there. No plate shows over the screen.
TEST(GameFlow, ALostRunsCoinsAreKeptOnlyForAWatchedVideo) {
  for (const VideoAnswer& c : kVideoAnswers) {
    FlowWorld r;
    if (c.adsStarted) Plumvane::Ads::Instance()->Init();
    ASSERT_TRUE(r.playReplay("saw.jsonl"));
    ASSERT_TRUE(r.runToPhase(Phase::EndScreen)) << c.outcome;
    ASSERT_FALSE(r.flow().Won());
    const int picked = r.flow().pickups->CoinsCollected() * r.flow().coinValue;
    ASSERT_GT(picked, 0) << "the replay picks coins up before the saw";
    EXPECT_EQ(r.profile().CoinAmount(), 0);
    Game::Scripts::Flow::LoseScreen* lose = r.flow().loseScreen.get();
    ASSERT_TRUE(lose->keepButton->object().activeInHierarchy());
    EXPECT_EQ(lose->keepText->text(), "Keep " + std::to_string(picked) + " coins with a video");
    for (Game::Scripts::LabelPlate* plate : r.w.engine().findAll<Game::Scripts::LabelPlate>())
      EXPECT_EQ(plate->Alpha(), 0.f) << plate->object().path();

    r.tapButton(lose->keepButton);
    ASSERT_TRUE(r.runToPhase(Phase::EndScreen, 60 * 30)) << c.outcome;
    const auto answers = r.flowEvents("keep");
    ASSERT_EQ(answers.size(), 1u) << c.outcome;
    EXPECT_EQ(answers[0]["outcome"], c.outcome);
    EXPECT_EQ(r.profile().CoinAmount(), c.paid ? picked : 0) << c.outcome;
    EXPECT_EQ(lose->keepButton->object().activeInHierarchy(), !c.paid) << c.outcome;
    EXPECT_TRUE(r.choice(Kind::Retry).has_value()) << c.outcome;
  }
}

// Every lose screen offers to skip the level for a video: a watched one counts the level as
// passed and plays the next, with no coins; any other answer leaves the offer and Retry there.
TEST(GameFlow, ALostLevelIsSkippedOnlyForAWatchedVideo) {
  for (const VideoAnswer& c : kVideoAnswers) {
    SCOPED_TRACE(c.outcome);
    FlowWorld r;
    if (c.adsStarted) Plumvane::Ads::Instance()->Init();
    const engine::ComponentId first = r.flow().id();
    ASSERT_TRUE(r.playReplay("saw.jsonl"));
    ASSERT_TRUE(r.runToPhase(Phase::EndScreen));
    ASSERT_FALSE(r.flow().Won());
    EXPECT_EQ(r.profile().Level(), 1);
    Game::Scripts::Flow::LoseScreen* lose = r.flow().loseScreen.get();
    ASSERT_TRUE(lose->skipButton.get());
    ASSERT_TRUE(lose->skipButton->object().activeInHierarchy());

    r.tapButton(lose->skipButton);
    const auto answered = [&] { return !r.flowEvents("skip").empty(); };
    for (int i = 0; i < 60 * 30 && !answered(); ++i) r.frame();
    const auto answers = r.flowEvents("skip");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["outcome"], c.outcome);
    EXPECT_EQ(r.profile().CoinAmount(), 0) << "a skip brings no coins";
    if (c.paid) {
      EXPECT_EQ(r.profile().Level(), 2);
      ASSERT_EQ(r.flowEvents("skipped").size(), 1u);
      EXPECT_EQ(r.flowEvents("skipped")[0]["level"], 2);
      ASSERT_TRUE(r.runToNewLevel(first));
      EXPECT_EQ(GameFlow::Instance()->LevelNumber(), 2);
      EXPECT_EQ(r.w.find("Track")->get<LevelLayout>()->LoadedFile(), "levels/level02.json");
    } else {
      r.frame();
      EXPECT_EQ(r.flow().CurrentPhase(), Phase::EndScreen);
      EXPECT_EQ(r.profile().Level(), 1);
      EXPECT_TRUE(r.flowEvents("skipped").empty());
      EXPECT_TRUE(lose->skipButton->object().activeInHierarchy());
      EXPECT_TRUE(r.choice(Kind::Retry).has_value());
    }
  }
}

// Where a graphic comes in the draw order (later draws on top); -1 when it is not drawn.
int drawPlace(const engine::Engine& e, const engine::Object& object) {
  const std::vector<engine::ui::GraphicItem> items = engine::ui::shownGraphics(e);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (&items[i].graphic->object() == &object) return static_cast<int>(i);
  return -1;
}

TEST(GameFlow, ALossShowsTheHitFirstThenOneLoseScreenDimmingEverything) {
  // With the player's own lose screen shown by its death, and without it (as after a death by
  // the saw's own damage).
  for (bool playersScreenShown : {true, false}) {
    SCOPED_TRACE(playersScreenShown ? "player's lose screen shown" : "player's lose screen not shown");
    FlowWorld r;
    r.pressAndHold();
    ASSERT_TRUE(r.runToPhase(Phase::Decided));
    engine::ui::Canvas* lose = Player::Instance()->loseUI.get();
    ASSERT_NE(lose, nullptr);
    if (!playersScreenShown) lose->setEnabled(false);
    // Until the end screen the level is seen as it was at the hit.
    r.frames(30);
    ASSERT_EQ(r.flow().CurrentPhase(), Phase::Decided);
    EXPECT_FALSE(lose->enabled());
    EXPECT_FALSE(r.flow().loseScreen->object().activeInHierarchy());

    ASSERT_TRUE(r.runToPhase(Phase::EndScreen, 200));
    EXPECT_FALSE(lose->enabled()) << "the flow's lose screen takes its place";
    EXPECT_TRUE(r.choice(Kind::Retry).has_value());
    // One dimming over the coin icon, the coin number and the level's title alike.
    const std::vector<engine::ObjectId>& parts = r.flow().loseScreen->object().transform().childIds();
    ASSERT_FALSE(parts.empty());
    engine::Object* dim = r.w.engine().object(parts[0]);
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->name(), "Dim");
    const int dimAt = drawPlace(r.w.engine(), *dim);
    ASSERT_GE(dimAt, 0);
    const engine::Object* under[] = {r.w.find("Coin Label"), &r.flow().hud->coinsText->object(), &r.flow().hud->levelText->object()};
    for (const engine::Object* o : under) EXPECT_LT(drawPlace(r.w.engine(), *o), dimAt) << o->name();
    EXPECT_GT(drawPlace(r.w.engine(), r.flow().loseScreen->retryButton->object()), dimAt);
  }
}

TEST(GameFlow, TheProfilesLevelChoosesTheFileAndGeneratedLevelsFollowTheLast) {
  struct Case {
    int level;
    const char* file;
  };
  // Eight files; after the eighth, the generated levels, each laid out like a file.
  for (Case c : {Case{1, "levels/level01.json"}, Case{3, "levels/level03.json"}, Case{8, "levels/level08.json"},
                 Case{9, "generated:9"}, Case{57, "generated:57"}}) {
    {
      FlowWorld r(false);
      Plumvane::Profile::Instance()->Level(c.level);
      r.load();
      EXPECT_EQ(r.flow().LevelNumber(), c.level);
      EXPECT_EQ(r.flow().LevelFile(), c.file) << c.level;
      r.frame();
      EXPECT_EQ(r.w.find("Track")->get<LevelLayout>()->LoadedFile(), c.file) << c.level;
      EXPECT_EQ(r.flow().hud->levelText->text(), "LEVEL " + std::to_string(c.level));
      EXPECT_TRUE(r.w.errors().empty()) << c.level;
    }
    gametest::GameWorld other;
    other.loadText(trackOnlyScene("levels/layout_small.json"));
    EXPECT_EQ(other.find("Track")->get<LevelLayout>()->LoadedFile(), "levels/layout_small.json")
        << "the choice is not left behind for other scenes";
  }
}

// The Gameplay scene as shipped, with `change` applied to the children of its root.
std::string gameplayChanged(const std::function<void(json& children)>& change) {
  std::ifstream in(std::string(PLUMVANE_SOURCE_DIR).append("/content/scenes/Gameplay.json"));
  json scene = json::parse(in);
  json& children = scene["objects"][0]["children"];
  EXPECT_TRUE(children[0].value("instance", "") == "templates/ui/flow.json");
  change(children);
  return scene.dump();
}

// The flow's object moved from the first place to the last, after the track's.
std::string gameplayWithTheFlowLast() {
  return gameplayChanged([](json& children) {
    json flow = children[0];
    children.erase(children.begin());
    children.push_back(flow);
  });
}

// Everything below `parent`, by path under it, place and number: what the level laid out.
std::vector<std::string> laidOut(engine::Engine& engine, const engine::Transform& parent, const std::string& path = "") {
  std::vector<std::string> seen;
  for (engine::ObjectId id : parent.childIds()) {
    const engine::Object* o = engine.object(id);
    if (!o) continue;
    const engine::Vec3 p = o->transform().localPosition();
    const auto* c = o->get<Game::Scripts::Character::Character>();
    const std::string name = path + "/" + o->name();
    seen.push_back(name + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " " +
                   std::to_string(c ? c->GetHp() : 0));
    for (const std::string& below : laidOut(engine, o->transform(), name)) seen.push_back(below);
  }
  return seen;
}

TEST(GameFlow, AFlowWhoseTrackCannotLayTheLevelSaysSo) {
  struct Case {
    const char* what;
    std::function<void(json& children)> change;
    const char* error;
  };
  auto track = [](json& children) -> json& {
    for (json& c : children)
      if (c.value("name", "") == "Track") return c;
    ADD_FAILURE() << "no Track";
    return children[0];
  };
  const Case cases[] = {
      {"no track named", [](json& children) { children[0].erase("overrides"); },
       "Flow' has no track to lay it out (field 'track')"},
      {"the track inactive", [&](json& children) { track(children)["active"] = false; },
       "Track' was not created, so it laid out nothing"},
  };
  for (const Case& c : cases) {
    FlowWorld r(false);
    r.w.loadText(gameplayChanged(c.change), "changed.json");
    r.frame();
    ASSERT_EQ(r.w.errors().size(), 1u) << c.what;
    EXPECT_NE(r.w.errors()[0].find("GameFlow: level 1 should play 'levels/level01.json' but "), std::string::npos) << r.w.errors()[0];
    EXPECT_NE(r.w.errors()[0].find(c.error), std::string::npos) << c.what << ": " << r.w.errors()[0];
    EXPECT_TRUE(r.w.engine().findAllWithTag("Enemy").empty()) << c.what;
  }
}

TEST(GameFlow, TheTrackLaysTheFlowsLevelWhereverTheTrackStandsInTheScene) {
  for (int level : {3, 9}) {
    std::vector<std::string> flowFirst, flowLast;
    for (bool last : {false, true}) {
      FlowWorld r(false);
      Plumvane::Profile::Instance()->Level(level);
      if (last)
        r.w.loadText(gameplayWithTheFlowLast(), "flow_last.json");
      else
        r.load();
      r.frame();
      const LevelLayout* layout = r.w.find("Track")->get<LevelLayout>();
      EXPECT_EQ(layout->LoadedFile(), r.flow().LevelFile()) << level << (last ? ", flow last" : "");
      EXPECT_TRUE(r.w.errors().empty()) << r.w.errors().front();
      (last ? flowLast : flowFirst) = laidOut(r.w.engine(), layout->transform());
    }
    EXPECT_GT(flowFirst.size(), 30u) << "the level's items are there";
    EXPECT_EQ(flowFirst, flowLast) << level;
  }
}

TEST(GameFlow, TheRewardPaysOnlyAfterAWatchedVideo) {
  struct Case {
    bool adsStarted;
    const char* outcome;
    int multiplier;  // of the coins earned
    bool offerStays;
  };
  for (Case c : {Case{true, "Watched", 3, false}, Case{false, "NotReady", 1, true}}) {
    FlowWorld r;
    if (c.adsStarted) Plumvane::Ads::Instance()->Init();
    r.playWithTheLevelBot();
    ASSERT_TRUE(r.runToPhase(Phase::EndScreen));
    const int earned = r.flow().CoinsEarned();
    ASSERT_GT(earned, 0);
    const auto reward = r.choice(Kind::Reward);
    ASSERT_TRUE(reward.has_value());
    r.tap(*reward);
    ASSERT_TRUE(r.runToPhase(Phase::EndScreen, 60 * 30)) << c.outcome;
    const auto answers = r.flowEvents("reward");
    ASSERT_EQ(answers.size(), 1u) << c.outcome;
    EXPECT_EQ(answers[0]["outcome"], c.outcome);
    EXPECT_EQ(r.flow().CoinsEarned(), earned * c.multiplier) << c.outcome;
    EXPECT_EQ(r.profile().CoinAmount(), earned * c.multiplier) << c.outcome;
    const Game::Scripts::Flow::RunRecord* record = Game::Scripts::Flow::RunRecord::Find(r.w.engine());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->Games().size(), 1u);
    EXPECT_EQ(record->Games().back().coinsEarned, earned * c.multiplier) << "the run's account holds the reward too";
    EXPECT_EQ(r.flow().winScreen->coinsText->text(), "+" + std::to_string(earned * c.multiplier));
    EXPECT_EQ(r.choice(Kind::Reward).has_value(), c.offerStays) << c.outcome;
    EXPECT_TRUE(r.choice(Kind::Next).has_value()) << c.outcome;
  }
}

TEST(GameFlow, TheSettingsButtonOpensThePanelWithoutStartingTheRun) {
  FlowWorld r;
  r.frames(20);  // the level waits for its first touch
  auto* panel = r.w.find("Settings Panel")->get<Game::Scripts::Flow::SettingsPanel>();
  ASSERT_FALSE(panel->IsOpen());
  r.tapButton(r.w.find("Start Screen")->get<Game::Scripts::Flow::StartScreen>()->settingsButton);
  ASSERT_TRUE(panel->IsOpen());

  // Each switch flips its setting, which the store keeps; the music stops when switched off.
  Plumvane::SoundManager* sound = Plumvane::SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->currentMusicKey(), "music");
  r.tapButton(panel->sfxButton);
  r.tapButton(panel->musicButton);
  r.tapButton(panel->vibrationButton);
  Plumvane::Preference* preference = Plumvane::Preference::Instance();
  EXPECT_FALSE(preference->SfxOn());
  EXPECT_FALSE(preference->MusicOn());
  EXPECT_FALSE(preference->VibrationOn());
  for (const char* key : {"Sfx", "Music", "Vibration"}) EXPECT_EQ(engine::KeyValueStore::shared().GetInt(key, 1), 0) << key;
  EXPECT_EQ(sound->currentMusicKey(), "");
  EXPECT_EQ(panel->sfxText->text(), "OFF");
  // Back on: the music starts again, the vibration buzzes once.
  r.tapButton(panel->musicButton);
  EXPECT_EQ(sound->currentMusicKey(), "music");
  r.tapButton(panel->vibrationButton);
  EXPECT_EQ(r.vibrations(20, 40), 1);
  r.tapButton(panel->closeButton);
  EXPECT_FALSE(panel->IsOpen());
  r.frame();  // the level is held up to the frame in which the finger on Close lifts

  // None of those presses started the run; the level was held only while they lasted.
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
  EXPECT_TRUE(Level::Instance()->enabled());
  EXPECT_TRUE(r.flowEvents("play").empty());
  // A press elsewhere starts it at once.
  r.pressAndHold();
  r.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Play);
  r.frame();
  EXPECT_FALSE(r.w.find("Start Screen")->activeSelf());
}

// An interstitial comes up over the next level's start screen; the level waits behind it: a
// press on the ad, and a finger that began on it and stays down, never start the run.
TEST(GameFlow, TheStartScreenWaitsBehindAnAdOnScreen) {
  namespace net = engine::services::ads;
  FlowWorld r;
  Plumvane::Ads::Instance()->Init();
  ASSERT_TRUE(r.runUntil([] { return net::network().isInterstitialReady(); }, kMinute));
  ASSERT_TRUE(net::network().showInterstitial("FS45").ok());
  ASSERT_TRUE(r.runUntil([] { return net::adOnScreen(); }, 60));
  r.tap({540.f, 960.f});
  r.w.touch(engine::TouchPhase::Began, 540, 600, 0);  // down on the ad, and kept down after it
  r.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
  ASSERT_TRUE(r.runUntil([] { return !net::adOnScreen(); }, kMinute));
  r.frames(3);
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
  EXPECT_TRUE(r.flowEvents("play").empty());
  EXPECT_TRUE(r.w.find("Start Screen")->activeSelf());
  // Once it has gone, a new press starts the run as always.
  r.w.touch(engine::TouchPhase::Ended, 540, 600, 0);
  r.frame();
  r.pressAndHold();
  r.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Play);
}

TEST(GameFlow, APlayedLevelSoundsAndBuzzesAtItsHitsAndEndsOnTheWinJingle) {
  FlowWorld r;
  r.playWithTheLevelBot();
  ASSERT_TRUE(r.runToPhase(Phase::EndScreen));
  const std::string player = r.path("Player");
  const int punches = r.triggers(player, "Attack"), bossHits = r.triggers(player, "Attack Boss");
  ASSERT_GT(punches, 0);
  ASSERT_GT(bossHits, 0);
  // Every punch and boss hit sounds and buzzes lightly through its clip's events.
  EXPECT_EQ(r.effects("hit"), punches);
  EXPECT_EQ(r.effects("boss_hit"), bossHits);
  EXPECT_EQ(r.vibrations(20, 40), punches + bossHits);
  EXPECT_EQ(r.vibrations(80, 255), 0);
  auto* pickups = r.w.find("Flow")->get<Game::Scripts::Flow::LevelPickups>();
  EXPECT_EQ(r.effects("glove"), pickups->GlovesTaken());
  EXPECT_GT(pickups->GlovesTaken(), 5);
  EXPECT_EQ(r.effects("coin"), pickups->CoinsCollected());
  EXPECT_EQ(r.effects("win"), 1);
  EXPECT_EQ(r.effects("lose"), 0);
}

TEST(GameFlow, WithEverythingSwitchedOffALevelIsSilentAndStill) {
  FlowWorld r(false);
  Plumvane::Preference::Instance()->SfxOn(false);
  Plumvane::Preference::Instance()->MusicOn(false);
  Plumvane::Preference::Instance()->VibrationOn(false);
  r.load();
  r.pressAndHold();  // straight on: gloves and the first enemy (a punch), then a swinging saw (a loss)
  ASSERT_TRUE(r.runToPhase(Phase::EndScreen));
  EXPECT_GT(r.triggers(r.path("Player"), "Attack"), 0);
  EXPECT_EQ(Game::currentOutcome(r.w.engine()).kind, Game::LevelOutcome::Lost);
  EXPECT_TRUE(r.w.trace("sfx").empty());
  EXPECT_TRUE(r.run.bridge().vibrations().empty());
  EXPECT_EQ(Plumvane::SoundManager::Instance()->currentMusicKey(), "");
}

}  // namespace
