// The root of the running level's objects, as the flow's components see it from their own
// object: the nearest ancestor that carries the `Gameplay` scene object, or, in a scene without
// one, the topmost ancestor. Everything the level laid out is below it, and nothing of another
// level or of the template store is.
#pragma once

#include <functional>

namespace engine {
class Object;
}

namespace Game::Scripts::Flow {

engine::Object& LevelRootOf(engine::Object& object);
// Calls `fn` for `root` and every object below it, inactive ones included, parents first.
void ForEachBelow(engine::Object& root, const std::function<void(engine::Object&)>& fn);

}  // namespace Game::Scripts::Flow
