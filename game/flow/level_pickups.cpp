#include "game/flow/level_pickups.h"

#include "game/flow/feedback.h"
#include "game/flow/level_root.h"
#include "game/objects/coin.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"

namespace Game::Scripts::Flow {

void LevelPickups::declareFields(engine::FieldList<LevelPickups>& f) {
  f.add("coinSound", &LevelPickups::coinSound);
  f.add("gloveSound", &LevelPickups::gloveSound);
}

void LevelPickups::onStart() {
  coins_.clear();
  gloves_.clear();
  places_.clear();
  noticed_.clear();
  // Each kind in the order of the objects below the root (coins and gloves are counted apart).
  auto note = [&](engine::Object& o, Game::Scripts::Coin* coin, bool glove) {
    if (!coin && !glove) return;
    Place& place = places_[o.id().index];
    if (coin) {
      place.coin = static_cast<int>(coins_.size());
      coins_.push_back({coin, &o, false});
    }
    if (glove) {
      place.glove = static_cast<int>(gloves_.size());
      gloves_.push_back({{}, &o, false});
    }
    engine().watch(o, *this);
  };
  engine::Object& root = LevelRootOf(object());
  if (FindsSeeBelow(root)) {
    // From the engine's indexes: a level holds some ten objects for each pickup.
    ForEachComponentBelow<Game::Scripts::Coin>(root, [&](Game::Scripts::Coin& coin) {
      if (coin.object().get<Game::Scripts::Coin>() == &coin) note(coin.object(), &coin, false);
    });
    std::vector<engine::Object*> gloves;
    engine().findAllWithTag("Glove", gloves, true);
    for (engine::Object* o : gloves)
      if (IsAtOrBelow(*o, root)) note(*o, nullptr, true);
  } else {
    ForEachBelow(root, [&](engine::Object& o) { note(o, o.get<Game::Scripts::Coin>(), o.compareTag("Glove")); });
  }
  // Room for a notice per pickup, so that noticing allocates nothing during play.
  noticed_.reserve(coins_.size() + gloves_.size());
  looking_.reserve(coins_.size() + gloves_.size());
  lookAtAll_ = true;  // what changed between the layout and now
}

void LevelPickups::onNotice(engine::ObjectId watched) { noticed_.push_back(watched); }

void LevelPickups::Look(Watched& w, bool isCoin) {
  if (w.counted) return;
  engine::Object* o = w.object.get();
  const bool gone = !o || o->isMarkedForDestruction();
  if (isCoin) {
    Game::Scripts::Coin* coin = w.coin.get();
    if (!gone && coin && coin->StartDistance() <= 0.f) return;
    ++coinsCollected_;
    PlayEffect(coinSound);
  } else {
    if (!gone) return;
    ++glovesTaken_;
    PlayEffect(gloveSound);
  }
  w.counted = true;
}

void LevelPickups::onUpdate() {
  if (lookAtAll_) {
    lookAtAll_ = false;
    noticed_.clear();
    for (Watched& w : coins_) Look(w, true);
    for (Watched& w : gloves_) Look(w, false);
    return;
  }
  if (noticed_.empty()) return;
  // Coins before gloves, as a look at all of them would count them. The sounds of one kind are
  // alike, so the order within a kind does not show.
  looking_.swap(noticed_);
  noticed_.clear();
  for (int pass = 0; pass < 2; ++pass)
    for (engine::ObjectId id : looking_) {
      auto it = places_.find(id.index);
      if (it == places_.end()) continue;
      const int at = pass == 0 ? it->second.coin : it->second.glove;
      if (at < 0) continue;
      Watched& w = (pass == 0 ? coins_ : gloves_)[static_cast<std::size_t>(at)];
      if (w.object.id() == id) Look(w, pass == 0);
    }
  looking_.clear();
}

}  // namespace Game::Scripts::Flow
