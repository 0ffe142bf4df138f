#include "game/flow/level_pickups.h"

#include "game/flow/feedback.h"
#include "game/flow/level_root.h"
#include "game/objects/coin.h"
#include "platform/core/engine.h"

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
  ForEachBelow(LevelRootOf(object()), [&](engine::Object& o) {
    if (auto* coin = o.get<Game::Scripts::Coin>()) {
      places_[o.id().index] = {true, static_cast<std::uint32_t>(coins_.size())};
      coins_.push_back({coin, &o, false});
    }
    if (o.compareTag("Glove")) {
      places_[o.id().index] = {false, static_cast<std::uint32_t>(gloves_.size())};
      gloves_.push_back({{}, &o, false});
    }
    if (o.get<Game::Scripts::Coin>() || o.compareTag("Glove")) engine().watch(o, *this);
  });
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
      if (it == places_.end() || it->second.coin != (pass == 0)) continue;
      std::vector<Watched>& list = it->second.coin ? coins_ : gloves_;
      Watched& w = list[it->second.index];
      if (w.object.id() == id) Look(w, it->second.coin);
    }
  looking_.clear();
}

}  // namespace Game::Scripts::Flow
