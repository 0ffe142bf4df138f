// LevelPickups: notices the coins and gloves the level gives up, for the coin count and sounds.
//
// Coins and gloves do their own work (a coin flies to the coin label when anything hits it, a
// glove is taken and destroyed by the player) and tell nobody; this component watches them.
// At its start, after the level has been laid out, it takes note of every coin and every
// object tagged "Glove" below the level's root and watches each through the engine. A noted
// coin that has begun its flight (or is gone) counts as collected, and a noted glove that is
// gone (or going) counts as taken; each plays its sound once. What it counts is what the player
// saw fly to the counter, whatever hit the coin.
// Each is looked at in the first step after its start and then only when the engine notices
// something about it (a contact, a destruction): what can start a flight or take a glove away,
// so the count is the one a look at every pickup every step would give, at a cost that follows
// the pickups taken rather than the pickups in the level.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

namespace Game::Scripts {
class Coin;
}

namespace Game::Scripts::Flow {

class LevelPickups : public engine::Component {
  ENGINE_COMPONENT(LevelPickups)
 public:
  static void declareFields(engine::FieldList<LevelPickups>& f);

  void onStart() override;
  void onUpdate() override;
  void onNotice(engine::ObjectId watched) override;

  int CoinsCollected() const { return coinsCollected_; }
  int GlovesTaken() const { return glovesTaken_; }
  int CoinsInLevel() const { return static_cast<int>(coins_.size()); }

  std::string coinSound = "coin";
  std::string gloveSound = "glove";

 private:
  struct Watched {
    engine::Ref<Game::Scripts::Coin> coin;
    engine::ObjectRef object;
    bool counted = false;
  };
  // Looks at one watched pickup; counts it (with its sound) once it is taken.
  void Look(Watched& w, bool coin);

  std::vector<Watched> coins_;
  std::vector<Watched> gloves_;
  // Where each watched object is noted (slot index -> its places among the coins and the
  // gloves; -1: not one), and the ones noticed since the last step, in the order noticed.
  struct Place {
    int coin = -1, glove = -1;
  };
  std::unordered_map<std::uint32_t, Place> places_;
  std::vector<engine::ObjectId> noticed_, looking_;
  bool lookAtAll_ = false;
  int coinsCollected_ = 0;
  int glovesTaken_ = 0;
};

}  // namespace Game::Scripts::Flow
