// The skin shop inside the real Gameplay scene: reached from the start screen, buying with
// coins, putting on owned skins, the worn skin on the player when the level is made, presses in
// the shop that never start the run, and a save file written before the shop that still loads
// and keeps its format.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/data/game_settings.h"
#include "framework/data/profile.h"
#include "framework/data/security.h"
#include "game/flow/game_flow.h"
#include "game/flow/screens.h"
#include "game/flow/skin_shop.h"
#include "game/level/level.h"
#include "game/player/player.h"
#include "game/skins/turntable.h"
#include "game/skins/wardrobe.h"
#include "platform/render/render_components.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Character::Player;
using Game::Scripts::Flow::SkinShop;
using Game::Scripts::Flow::StartScreen;
using Game::Scripts::Level::Level;
using Game::Scripts::Skins::Wardrobe;

constexpr const char* kPass = "Wren7531";

struct ShopWorld : e2e::LevelWorld {
  ShopWorld() : LevelWorld(false) {
    Plumvane::setGameSettings({.savePassPhrase = kPass});
    w.engine().createObject("EventSystem").add<engine::ui::EventSystem>();
  }
  ~ShopWorld() { Plumvane::resetGameSettings(); }

  Plumvane::Profile& profile() { return *Plumvane::Profile::Instance(); }
  SkinShop& shop() {
    auto* s = w.find("Skin Shop")->get<SkinShop>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  void tapButton(engine::Ref<engine::ui::Button> button) {
    ASSERT_TRUE(button.get());
    const auto quad = engine::ui::screenQuadOf(button->object());
    ASSERT_TRUE(quad.has_value());
    w.touch(engine::TouchPhase::Began, quad->center().x, quad->center().y, 3);
    frame();
    w.touch(engine::TouchPhase::Ended, quad->center().x, quad->center().y, 3);
    frame();
  }
  // The colour of a part of the player's model, found by name below it.
  engine::Color partColour(const std::string& part) {
    std::vector<engine::Object*> open{&Player::Instance()->object()};
    while (!open.empty()) {
      engine::Object* o = open.back();
      open.pop_back();
      if (o != &Player::Instance()->object() && o->name() == part) return o->get<engine::MeshRenderer>()->color;
      for (engine::ObjectId id : o->transform().childIds()) open.push_back(w.engine().object(id));
    }
    ADD_FAILURE() << "the player has no " << part;
    return {};
  }
  const Game::Scripts::Skins::Skin& skin(const std::string& name) {
    for (const auto& s : Wardrobe::Instance()->Catalogue())
      if (s.name == name) return s;
    ADD_FAILURE() << "no skin " << name;
    return Wardrobe::Instance()->Catalogue().front();
  }
  int tileOf(const std::string& name) {
    const auto& c = Wardrobe::Instance()->Catalogue();
    for (std::size_t i = 0; i < c.size(); ++i)
      if (c[i].name == name) return static_cast<int>(i);
    return -1;
  }
  std::string priceShown(int tile) { return shop().Tile(tile)->priceText->text(); }

  void writeSave(const std::string& record) {
    std::ofstream(Plumvane::Profile::SaveFilePath(), std::ios::binary) << Plumvane::Security::Encrypt(record, kPass);
  }
  std::string savedRecord() {
    std::ifstream in(Plumvane::Profile::SaveFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Plumvane::Security::Decrypt(text.str(), kPass);
  }
};

TEST(SkinShop, CoinsBuySkinsOwnedOnesArePutOnAndNoPressInTheShopStartsTheRun) {
  ShopWorld r;
  r.profile().CoinAmount(400);
  r.load();
  r.frames(20);
  ASSERT_GE(Wardrobe::Instance()->Catalogue().size(), 6u) << "at least six skins";
  EXPECT_EQ(r.partColour("Body"), r.skin("Boy").body) << "a fresh record wears the first skin";

  r.tapButton(r.w.find("Start Screen")->get<StartScreen>()->shopButton);
  ASSERT_TRUE(r.shop().IsOpen());
  ASSERT_EQ(r.shop().TileCount(), static_cast<int>(Wardrobe::Instance()->Catalogue().size()));
  EXPECT_EQ(r.shop().coinsText->text(), "400");
  EXPECT_EQ(r.priceShown(r.tileOf("Boy")), "WORN");
  EXPECT_EQ(r.priceShown(r.tileOf("Ninja")), std::to_string(r.skin("Ninja").price));

  // Bought: paid for, owned, worn, on the player at once.
  r.tapButton(r.shop().Tile(r.tileOf("Ninja"))->button);
  EXPECT_EQ(r.profile().CoinAmount(), 400 - r.skin("Ninja").price);
  EXPECT_EQ(*r.profile().Skins(), (std::vector<std::string>{"Boy", "Ninja"}));
  EXPECT_EQ(r.profile().CurrentSkin(), "Ninja");
  EXPECT_EQ(r.partColour("Body"), r.skin("Ninja").body);
  EXPECT_EQ(r.priceShown(r.tileOf("Ninja")), "WORN");
  EXPECT_EQ(r.priceShown(r.tileOf("Boy")), "WEAR");
  // An owned skin's word stands in its tile's middle; a price keeps its place beside the coin.
  const auto priceX = [&](const char* skin) {
    return r.shop().Tile(r.tileOf(skin))->priceText->object().get<engine::ui::RectTransform>()->anchoredPosition().x;
  };
  EXPECT_EQ(priceX("Ninja"), 0.f);
  EXPECT_EQ(priceX("Boy"), 0.f);
  EXPECT_GT(priceX("Gold"), 0.f);
  EXPECT_EQ(r.shop().coinsText->text(), std::to_string(400 - r.skin("Ninja").price));
  EXPECT_EQ(Game::Scripts::Flow::GameFlow::Instance()->hud->coinsText->text(), std::to_string(400 - r.skin("Ninja").price))
      << "the counter behind the shop follows";
  EXPECT_EQ(r.shop().messageText->text(), "Ninja IS YOURS!");
  EXPECT_EQ(r.w.find("Start Screen")->get<StartScreen>()->teaserText->text(),
            "Next skin: Lime for " + std::to_string(r.skin("Lime").price) + " coins")
      << "the teaser behind the shop moves on";

  // Too dear: nothing changes but the message.
  const int coins = r.profile().CoinAmount();
  ASSERT_LT(coins, r.skin("Gold").price);
  r.tapButton(r.shop().Tile(r.tileOf("Gold"))->button);
  EXPECT_EQ(r.profile().CoinAmount(), coins);
  EXPECT_EQ(r.profile().Skins()->size(), 2u);
  EXPECT_EQ(r.profile().CurrentSkin(), "Ninja");
  EXPECT_EQ(r.shop().messageText->text(), "NOT ENOUGH COINS");

  // An owned skin is put on again for nothing.
  r.tapButton(r.shop().Tile(r.tileOf("Boy"))->button);
  EXPECT_EQ(r.profile().CoinAmount(), coins);
  EXPECT_EQ(r.profile().CurrentSkin(), "Boy");
  EXPECT_EQ(r.partColour("Body"), r.skin("Boy").body);
  EXPECT_EQ(r.shop().messageText->text(), "");

  // A press on the shop's dim, where a press would start the run on the start screen.
  r.w.touch(engine::TouchPhase::Began, 540, 600, 4);
  r.frame();
  r.w.touch(engine::TouchPhase::Ended, 540, 600, 4);
  r.frame();
  r.tapButton(r.shop().backButton);
  EXPECT_FALSE(r.shop().IsOpen());
  r.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin) << "no press in the shop started the run";
  EXPECT_TRUE(Level::Instance()->enabled());
  // A press elsewhere starts it at once.
  r.w.touch(engine::TouchPhase::Began, 540, 600, 0);
  r.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Play);
}

// The start screen names the next skin to save up for: the first in the shop's order not
// yet bought, and nothing once every skin is owned.
TEST(SkinShop, TheStartScreenTeasesTheNextSkinNotYetBought) {
  struct Case {
    std::vector<std::string> bought;
    const char* next;  // nullptr: no teaser
  };
  const Case cases[] = {{{}, "Ninja"}, {{"Ninja"}, "Lime"}, {{"Lime"}, "Ninja"},
                        {{"Ninja", "Lime", "Royal", "Lava", "Frost", "Gold"}, nullptr}};
  for (const Case& c : cases) {
    ShopWorld r;
    for (const std::string& name : c.bought) r.profile().UnlockSkin(name);
    r.load();
    r.frames(3);
    ASSERT_EQ(Wardrobe::Instance()->Catalogue().size(), 7u) << "the cases follow the shipped catalogue";
    const auto* teaser = r.w.find("Start Screen")->get<StartScreen>()->teaserText.get();
    ASSERT_NE(teaser, nullptr);
    if (c.next) {
      EXPECT_TRUE(teaser->object().activeInHierarchy()) << c.next;
      EXPECT_EQ(teaser->text(), std::string("Next skin: ") + c.next + " for " + std::to_string(r.skin(c.next).price) + " coins");
    } else {
      EXPECT_FALSE(teaser->object().activeInHierarchy());
    }
  }
}

TEST(SkinShop, ASaveFileWrittenBeforeTheShopLoadsAndKeepsItsFormat) {
  struct Case {
    const char* record;
    const char* worn;  // the skin on the player when the level is made
  };
  for (Case c : {
           // As every earlier version wrote it.
           Case{R"({"nCoins":500,"level":3,"playCount":4,"nTablets":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy"],"currentSkin":0})", "Boy"},
           Case{R"({"nCoins":500,"level":3,"playCount":4,"nTablets":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy","Lime"],"currentSkin":1})", "Lime"},
           // A name the catalogue does not know, and an index outside the list: the first skin.
           Case{R"({"nCoins":500,"level":3,"playCount":4,"nTablets":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy","Pirate"],"currentSkin":1})", "Boy"},
           Case{R"({"nCoins":500,"level":3,"playCount":4,"nTablets":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy"],"currentSkin":7})", "Boy"},
       }) {
    SCOPED_TRACE(c.record);
    ShopWorld r;
    r.writeSave(c.record);
    r.load();
    r.frames(5);
    EXPECT_EQ(r.profile().Level(), 3);
    EXPECT_EQ(r.profile().CoinAmount(), 500);
    EXPECT_EQ(r.partColour("Body"), r.skin(c.worn).body);

    r.tapButton(r.w.find("Start Screen")->get<StartScreen>()->shopButton);
    r.tapButton(r.shop().Tile(r.tileOf("Royal"))->button);
    r.frames(2);
    // The same seven keys in the same order, the bought name appended, the index pointing at it.
    const nlohmann::json before = nlohmann::json::parse(c.record);
    const nlohmann::json saved = nlohmann::json::parse(r.savedRecord());
    std::vector<std::string> keys;
    for (auto it = saved.begin(); it != saved.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(r.savedRecord().rfind("{\"nCoins\":", 0), 0u);
    EXPECT_EQ(saved.size(), 7u);
    std::vector<std::string> skins = before["skins"];
    skins.push_back("Royal");
    EXPECT_EQ(saved["skins"], skins);
    EXPECT_EQ(saved["currentSkin"], static_cast<int>(skins.size()) - 1);
    EXPECT_EQ(saved["nCoins"], 500 - r.skin("Royal").price);
    EXPECT_EQ(saved["firstTime"], before["firstTime"]);
    EXPECT_EQ(r.partColour("Body"), r.skin("Royal").body);
  }
}

TEST(Wardrobe, ACatalogueWhoseListsDifferInLengthSaysWhichAndOffersWhatAllDescribe) {
  e2e::LevelWorld r(false);
  r.w.loadText(R"({"objects": [{"name": "Flow", "components": [{"type": "Wardrobe", "fields": {
      "names": ["Boy", "Ninja", "Lime"], "prices": [0, 150], "bodyColors": ["#3F8CFF", "#34304A", "#6FD65C"],
      "hatColors": ["#E8352E", "#E8352E", "#FFE15A"]}}]}]})");
  const Wardrobe* wardrobe = r.w.find("Flow")->get<Wardrobe>();
  ASSERT_NE(wardrobe, nullptr);
  EXPECT_EQ(wardrobe->Catalogue().size(), 2u);
  bool named = false;
  for (const std::string& line : r.w.logLines()) named = named || (line.find("'prices' has 2 entries but 'names' has 3") != std::string::npos);
  EXPECT_TRUE(named);
}

TEST(Wardrobe, PuttingOnColoursTheBodyAndTheHatWhereverTheyAreAndToleratesEitherMissing) {
  e2e::LevelWorld r(false);
  r.w.loadText(R"({"objects": [
    {"name": "Full", "children": [{"name": "Model", "children": [
      {"name": "Body", "components": [{"type": "MeshRenderer"}]},
      {"name": "Head", "children": [{"name": "Hat", "components": [{"type": "MeshRenderer"}],
        "children": [{"name": "Brim", "components": [{"type": "MeshRenderer"}]}]}]}]}]},
    {"name": "Hatless", "children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Bare"}
  ]})");
  const Game::Scripts::Skins::Skin skin{"Lava", 800, engine::Color::fromRgba8(0xFF5A4EFFu), engine::Color::fromRgba8(0x2A1F33FFu), {}};
  EXPECT_EQ(Game::Scripts::Skins::PutOn(*r.w.find("Full"), skin), 2);
  EXPECT_EQ(r.w.find("Body")->get<engine::MeshRenderer>()->color, skin.body);
  EXPECT_EQ(r.w.find("Hat")->get<engine::MeshRenderer>()->color, skin.hat);
  EXPECT_EQ(r.w.find("Brim")->get<engine::MeshRenderer>()->color, Game::Scripts::Skins::BrimShade(skin.hat));
  EXPECT_EQ(Game::Scripts::Skins::PutOn(*r.w.find("Hatless"), skin), 1);
  EXPECT_EQ(Game::Scripts::Skins::PutOn(*r.w.find("Bare"), skin), 0);
}

// Every skin but the first brings an outfit of shaped parts; wearing one puts exactly its copy
// in the player's outfit holder, and a change of skin takes the old one off (at the frame's end).
TEST(SkinShop, EachSkinsOutfitIsWornAloneAndAChangeTakesTheOldOneOff) {
  ShopWorld r;
  for (const char* name : {"Ninja", "Lime", "Royal", "Lava", "Frost", "Gold"}) r.profile().UnlockSkin(name);
  r.profile().CurrentSkin("Boy");
  r.load();
  r.frames(3);
  engine::Object* holder = Game::Scripts::Skins::OutfitHolder(Player::Instance()->object());
  ASSERT_NE(holder, nullptr) << "the player's model has an outfit holder";
  auto worn = [&] {
    std::vector<std::string> names;
    for (engine::ObjectId id : holder->transform().childIds())
      if (engine::Object* o = r.w.engine().object(id)) names.push_back(o->name());
    return names;
  };
  EXPECT_TRUE(worn().empty()) << "the first skin only recolours";
  r.tapButton(r.w.find("Start Screen")->get<StartScreen>()->shopButton);
  struct Case {
    const char* skin;
    std::vector<std::string> outfit;
  };
  const Case cases[] = {{"Royal", {"Royal Outfit"}}, {"Ninja", {"Ninja Outfit"}}, {"Ninja", {"Ninja Outfit"}},
                        {"Gold", {"Gold Outfit"}},   {"Boy", {}},                 {"Lava", {"Lava Outfit"}},
                        {"Lime", {"Lime Outfit"}},   {"Frost", {"Frost Outfit"}}};
  for (const Case& c : cases) {
    r.tapButton(r.shop().Tile(r.tileOf(c.skin))->button);
    EXPECT_EQ(r.profile().CurrentSkin(), c.skin);
    EXPECT_EQ(worn(), c.outfit) << c.skin;
  }
  // The parts are drawn: every outfit has at least one mesh.
  ASSERT_EQ(worn().size(), 1u);
  const engine::Object* outfit = r.w.engine().object(holder->transform().childIds().front());
  ASSERT_NE(outfit, nullptr);
  EXPECT_TRUE(outfit->activeInHierarchy());
  bool mesh = false;
  for (engine::ObjectId id : outfit->transform().childIds())
    if (const engine::Object* part = r.w.engine().object(id)) mesh = mesh || part->get<engine::MeshRenderer>() != nullptr;
  EXPECT_TRUE(mesh);
}

// While the shop is open the runner's model turns on the spot; its root, its number's plate and
// everything the rules read stay; closing puts every part back where it stood.
TEST(SkinShop, ThePreviewTurnsTheModelNotTheRootAndClosingPutsItBack) {
  ShopWorld r;
  r.load();
  r.frames(3);
  engine::Object& root = Player::Instance()->object();
  struct Pose {
    std::string name;
    engine::Vec3 position;
    engine::Quat rotation;
  };
  auto poses = [&] {
    std::vector<Pose> out;
    for (engine::ObjectId id : root.transform().childIds())
      if (engine::Object* o = r.w.engine().object(id)) out.push_back({o->name(), o->transform().localPosition(), o->transform().localRotation()});
    return out;
  };
  const std::vector<Pose> before = poses();
  const engine::Vec3 rootPosition = root.transform().position();
  const engine::Quat rootRotation = root.transform().rotation();
  r.tapButton(r.w.find("Start Screen")->get<StartScreen>()->shopButton);
  ASSERT_TRUE(r.shop().IsOpen());
  r.frames(30);  // half a second: a quarter turn at the shipped speed
  const std::vector<Pose> turned = poses();
  ASSERT_EQ(turned.size(), before.size());
  int moved = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool plate = before[i].name == "Label Canvas";
    const bool same = turned[i].position == before[i].position && turned[i].rotation == before[i].rotation;
    if (plate) {
      EXPECT_TRUE(same) << "the number's plate does not turn";
    }
    if (!same) ++moved;
    // A turn about the up axis keeps each part's height and its distance from the axis.
    EXPECT_NEAR(turned[i].position.y, before[i].position.y, 1e-4f) << before[i].name;
    EXPECT_NEAR(std::hypot(turned[i].position.x, turned[i].position.z), std::hypot(before[i].position.x, before[i].position.z), 1e-4f)
        << before[i].name;
  }
  EXPECT_GE(moved, 5) << "the model's parts turned";
  EXPECT_EQ(root.transform().position(), rootPosition);
  EXPECT_EQ(root.transform().rotation(), rootRotation);
  r.tapButton(r.shop().backButton);
  EXPECT_FALSE(r.shop().IsOpen());
  const std::vector<Pose> after = poses();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].position, before[i].position) << before[i].name;
    // Setting a rotation normalises it again, which may move its last bit.
    EXPECT_LT(engine::angleBetween(after[i].rotation, before[i].rotation), 1e-3f) << before[i].name;
  }
}

TEST(Wardrobe, AnOutfitListOfAnotherLengthIsNamedAndAnEmptyOneMeansNoOutfits) {
  struct Case {
    const char* outfits;  // the field's JSON, or empty for no field
    std::size_t offered;
    bool named;
  };
  for (const Case& c : {Case{"", 3, false}, Case{R"(, "outfits": [])", 3, false}, Case{R"(, "outfits": [null, null])", 2, true},
                        Case{R"(, "outfits": [null, null, null])", 3, false}}) {
    SCOPED_TRACE(c.outfits);
    e2e::LevelWorld r(false);
    r.w.loadText(std::string(R"({"objects": [{"name": "Flow", "components": [{"type": "Wardrobe", "fields": {
        "names": ["Boy", "Ninja", "Lime"], "prices": [0, 150, 300], "bodyColors": ["#3F8CFF", "#34304A", "#6FD65C"],
        "hatColors": ["#E8352E", "#E8352E", "#FFE15A"])") + c.outfits + "}}]}]}");
    const Wardrobe* wardrobe = r.w.find("Flow")->get<Wardrobe>();
    ASSERT_NE(wardrobe, nullptr);
    EXPECT_EQ(wardrobe->Catalogue().size(), c.offered);
    for (const auto& skin : wardrobe->Catalogue()) EXPECT_EQ(skin.outfit.get(), nullptr);
    bool named = false;
    for (const std::string& line : r.w.logLines()) named = named || (line.find("'outfits' has 2 entries but 'names' has 3") != std::string::npos);
    EXPECT_EQ(named, c.named);
  }
}

}  // namespace
