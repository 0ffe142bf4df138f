// The engine keeps every object's active-in-hierarchy flag (and each component's copy of it) up
// to date as things change instead of walking the parents when asked. Whatever sequence of
// changes a game makes, the kept flag must be what the walk gives: these runs throw random
// sequences at a small world, checking every object after every step.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

struct World;
World* g_world = nullptr;

// Changes the world from inside the frame's handlers, as game code does.
struct Meddler : Component {
  ENGINE_COMPONENT(Meddler)
 public:
  void onUpdate() override;
  void onLateUpdate() override;
  void onDestroy() override;
};

struct World {
  Engine engine;
  std::mt19937 rng;
  std::vector<ObjectRef> objects;  // everything made, the dead included until pruned
  SceneHandle templates = 0;
  int step = 0;
  int seed = 0;

  explicit World(int s) : rng(static_cast<std::uint32_t>(s)), seed(s) {
    templates = engine.templateStore();
    // A template with an inactive child, whose own child is active: copies must start with the
    // child and grandchild inactive in their hierarchy, and wake when the child is activated.
    Object& tpl = engine.createObject("Template", templates);
    Object& off = engine.createObject("Off", tpl.transform());
    off.initActive(false);
    engine.createObject("Deep", off.transform()).add<Meddler>();
    tpl.add<Meddler>();
    engine.setSceneBuilder([this](Engine& e, const std::string&, SceneHandle into, std::string*) {
      Object& root = e.createObject("LevelRoot", into);
      Object& hidden = e.createObject("Hidden", root.transform());
      hidden.initActive(false);
      e.createObject("Under", hidden.transform()).add<Meddler>();
      remember(root);
      return true;
    });
    engine.catalogue().add("Level", "level.json");
    for (int i = 0; i < 4; ++i) remember(engine.createObject("Start" + std::to_string(i)));
  }

  void remember(Object& root) {
    objects.push_back(ObjectRef(&root));
    for (std::size_t i = 0; i < root.transform().childCount(); ++i) remember(root.transform().child(i)->object());
  }

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  Object* pick() {
    std::erase_if(objects, [](const ObjectRef& r) { return !r; });
    return objects.empty() ? nullptr : objects[static_cast<std::size_t>(below(static_cast<int>(objects.size())))].get();
  }

  bool walkedActive(const Object& o) const {
    for (const Object* x = &o;;) {
      if (!x->activeSelf()) return false;
      const Transform* parent = x->transform().parent();
      if (!parent) {
        const Scene* s = engine.scene(x->scene());
        return s && s->loaded;
      }
      x = &parent->object();
    }
  }

  void expectAgrees(const Object& o, const char* where) const {
    const bool walked = walkedActive(o);
    EXPECT_EQ(o.activeInHierarchy(), walked)
        << where << ": '" << o.path() << "' after step " << step << " of seed " << seed;
    for (std::size_t i = 0; i < o.componentIds().size(); ++i) {
      if (const Component* c = o.componentAt(i)) {
        EXPECT_EQ(c->isActiveAndEnabled(), c->enabled() && walked)
            << where << ": a component of '" << o.path() << "' after step " << step << " of seed " << seed;
      }
    }
  }

  void checkAll(const char* where) {
    for (const ObjectRef& r : objects)
      if (Object* o = r.get()) expectAgrees(*o, where);
  }

  // One change of the kinds that move activity; the ones a handler may make too.
  void change(Object& o) {
    switch (below(6)) {
      case 0:
      case 1:
        o.setActive(!o.activeSelf());
        break;
      case 2:
        remember(engine.createObject("Child", o.transform()));
        break;
      case 3: {
        Object* other = pick();
        Transform* parent = (other && below(4) != 0) ? &other->transform() : nullptr;
        o.transform().setParent(parent, below(2) == 0);
        break;
      }
      case 4:
        engine.destroy(o);
        break;
      default:
        o.add<Meddler>().setEnabled(below(3) != 0);
        break;
    }
  }

  void run(int steps) {
    for (step = 0; step < steps; ++step) {
      Object* o = pick();
      switch (below(10)) {
        case 0:
          engine.frame(1.0 / 60.0);
          break;
        case 1: {
          // A copy of the template, or of a live object, at the root or under an object.
          Object* parent = below(2) ? pick() : nullptr;
          const Object* original = below(2) ? engine.scene(templates)->roots.empty() ? nullptr
                                                  : engine.object(engine.scene(templates)->roots.front())
                                            : o;
          if (original) remember(engine.instantiate(*original, parent ? &parent->transform() : nullptr));
          break;
        }
        case 2:
          if (below(3) == 0)
            engine.unloadSceneAsync("Level");
          else
            engine.loadSceneAsync("Level", below(2) ? LoadMode::Single : LoadMode::Additive);
          break;
        case 3:
          if (o && !o->transform().parent()) engine.keepAcrossLoads(*o);
          break;
        default:
          if (o) change(*o);
          break;
      }
      checkAll("after a step");
    }
  }
};

// Teardown (g_world cleared) is not part of a run.
void Meddler::onUpdate() {
  if (!g_world) return;
  g_world->expectAgrees(object(), "in an update");
  if (g_world->below(8) == 0) g_world->change(object());
}

void Meddler::onLateUpdate() {
  if (!g_world || g_world->below(16) != 0) return;
  if (Object* o = g_world->pick()) g_world->change(*o);
}

void Meddler::onDestroy() {
  if (g_world) g_world->expectAgrees(object(), "in a destruction");
}

TEST(Activity, KeptFlagsMatchTheWalkUpTheParentsThroughRandomChanges) {
  ComponentRegistry::global().add<Meddler>();
  log::setStderrEnabled(false);
  for (int seed = 1; seed <= 40; ++seed) {
    auto world = std::make_unique<World>(seed);
    g_world = world.get();
    world->run(250);
    g_world = nullptr;
    world.reset();
    if (::testing::Test::HasFailure()) break;  // one seed's failures say enough
  }
}

}  // namespace
