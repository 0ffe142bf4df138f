#include "game/feel/after_draw.h"

#include <memory>

namespace Game::Scripts::Feel {

AfterDraw& AfterDraw::Of(engine::Engine& engine) {
  if (AfterDraw* existing = engine.system<AfterDraw>()) return *existing;
  auto made = std::make_unique<AfterDraw>();
  made->entries_.reserve(8);
  return engine.addSystem(std::move(made));
}

void AfterDraw::Add(engine::ComponentId owner, Undo undo) { entries_.push_back({owner, undo}); }

void AfterDraw::draw(engine::Engine& engine) {
  // An entry that ends is swapped with the last one; the order of the undos does not matter.
  for (std::size_t i = 0; i < entries_.size();) {
    engine::Component* c = engine.component(entries_[i].owner);
    if (c && entries_[i].undo(*c)) {
      ++i;
      continue;
    }
    entries_[i] = entries_.back();
    entries_.pop_back();
  }
}

void AfterDraw::componentDestroyed(engine::ComponentId id) {
  for (std::size_t i = 0; i < entries_.size();) {
    if (entries_[i].owner == id) {
      entries_[i] = entries_.back();
      entries_.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace Game::Scripts::Feel
