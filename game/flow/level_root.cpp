/*
 * Climbs from an object to its level's root, and walks or tests what lies below that root.
 */
#include "game/flow/level_root.h"

#include "framework/scenes/gameplay.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace Game::Scripts::Flow {

engine::Object& LevelRootOf(engine::Object& object) {
  engine::Object* top = &object;
  for (engine::Object* o = &object; o;) {
    // The object itself is tested first, so one carrying Gameplay is its own root.
    if (o->get<Plumvane::Gameplay>()) return *o;
    top = o;
    engine::Transform* parent = o->transform().parent();
    o = parent ? &parent->object() : nullptr;
  }
  return *top;
}

bool FindsSeeBelow(const engine::Object& root) {
  // A null scene gives false, which sends ForEachComponentBelow to the tree walk.
  const engine::Scene* scene = root.engine().scene(root.scene());
  return scene && scene->loaded;
}

bool IsAtOrBelow(const engine::Object& o, const engine::Object& root) {
  return &o == &root || o.transform().isChildOf(root.transform());
}

void ForEachBelow(engine::Object& root, const std::function<void(engine::Object&)>& fn) {
  // `fn` must leave `root` alive, as its children are read afterwards.
  fn(root);
  engine::Transform& t = root.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i)
    if (engine::Transform* child = t.child(i)) ForEachBelow(child->object(), fn);
}

}  // namespace Game::Scripts::Flow
