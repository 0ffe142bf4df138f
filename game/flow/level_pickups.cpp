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
  ForEachBelow(LevelRootOf(object()), [&](engine::Object& o) {
    if (auto* coin = o.get<Game::Scripts::Coin>()) coins_.push_back({coin, &o, false});
    if (o.compareTag("Glove")) gloves_.push_back({{}, &o, false});
  });
}

void LevelPickups::onUpdate() {
  auto gone = [](const engine::ObjectRef& ref) {
    engine::Object* o = ref.get();
    return !o || o->isMarkedForDestruction();
  };
  for (Watched& w : coins_) {
    if (w.counted) continue;
    Game::Scripts::Coin* coin = w.coin.get();
    if (gone(w.object) || !coin || coin->StartDistance() > 0.f) {
      w.counted = true;
      ++coinsCollected_;
      PlayEffect(coinSound);
    }
  }
  for (Watched& w : gloves_) {
    if (w.counted || !gone(w.object)) continue;
    w.counted = true;
    ++glovesTaken_;
    PlayEffect(gloveSound);
  }
}

}  // namespace Game::Scripts::Flow
