// The object pool: copies of the template, last returned first out, dead objects ignored.
#include "framework/device/object_pool.h"

#include <gtest/gtest.h>

#include "tests/framework/core/frame_fixture.h"
#include "platform/core/field_traits.h"

namespace {

using Plumvane::ObjectPool;

// The value shows whether a copy carried the template's state: a test sets 4 or 11 on the template
// and looks for the same number on the copy.
class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)
 public:
  static void declareFields(engine::FieldList<Marker>& f) { f.add("value", &Marker::value); }
  int value = 0;
};

class Other : public engine::Component {
  ENGINE_COMPONENT(Other)
};

class ObjectPoolTest : public frame_test::FrameFixture {
 protected:
  // The base set-up has to come first, because the template is created through its engine. Both
  // component types are registered before any object carries them.
  void SetUp() override {
    FrameFixture::SetUp();
    engine::ComponentRegistry::global().add<Marker>();
    engine::ComponentRegistry::global().add<Other>();
    original = &eng->createObject("Bullet");
    original->add<Marker>().value = 4;
  }
  engine::Object* original = nullptr;
};

TEST_F(ObjectPoolTest, SpawnCopiesTheTemplateUntilObjectsComeBackLastInFirstOut) {
  ObjectPool<engine::Object> pool(*original, 4);
  const engine::ObjectRef a = pool.Spawn();
  const engine::ObjectRef b = pool.Spawn();
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(a.get(), original);
  EXPECT_NE(a, b);
  ASSERT_NE(a->get<Marker>(), nullptr);
  EXPECT_EQ(a->get<Marker>()->value, 4);

  // Returning a and then b makes b the first one out again, then a. The third Spawn finds nothing
  // idle and has to make a new copy.
  pool.Despawn(a);
  pool.Despawn(b);
  EXPECT_EQ(pool.Spawn(), b.get());
  EXPECT_EQ(pool.Spawn(), a.get());
  engine::Object* c = pool.Spawn();
  EXPECT_NE(c, a.get());
  EXPECT_NE(c, b.get());
  EXPECT_TRUE(a->activeSelf()) << "the pool leaves activation to the caller";
}

// The handles are taken while the objects live; a pointer to a destroyed object must not be
// touched, so the pool takes handles only.
template <class T>
constexpr bool kDespawnTakesAPointer = requires(ObjectPool<T>& pool, T* p) { pool.Despawn(p); };
static_assert(!kDespawnTakesAPointer<engine::Object> && !kDespawnTakesAPointer<Marker>);

TEST_F(ObjectPoolTest, DeadObjectsAreNeitherTakenBackNorHandedOut) {
  ObjectPool<engine::Object> pool(*original, 0);
  const engine::ObjectRef a = pool.Spawn();
  const engine::ObjectRef b = pool.Spawn();
  pool.Despawn(a);
  pool.Despawn(engine::ObjectRef());  // none
  // Destruction shows in the handle only after a frame has run, so the frame must come before the
  // check that b is dead.
  eng->destroy(*b);
  frames(1);
  ASSERT_FALSE(b);
  pool.Despawn(b);  // a handle to a destroyed object
  // Three further returns were tried after a, b being dead and the other empty, and just a is
  // counted.
  EXPECT_EQ(pool.idleCount(), 1u);

  // An idle object that the caller destroyed meanwhile is skipped.
  eng->destroy(*a);
  frames(1);
  ASSERT_FALSE(a);
  // The single idle entry now refers to a dead object. Spawn drops it and copies the template,
  // which leaves the idle count at 0 instead of 1.
  const engine::ObjectRef fresh = pool.Spawn();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_EQ(pool.idleCount(), 0u);
}

TEST_F(ObjectPoolTest, APoolOfComponentsHandsOutTheMatchingComponentOfEachCopy) {
  engine::Object& holder = eng->createObject("Holder");
  // Other goes on before Marker, so a pool that simply took the first added component of the copy
  // would not find the Marker.
  holder.add<Other>();
  Marker& marker = holder.add<Marker>();
  marker.value = 11;
  ObjectPool<Marker> pool(marker, 2);
  const engine::Ref<Marker> copy = pool.Spawn();
  ASSERT_TRUE(copy);
  EXPECT_NE(&copy->object(), &holder);
  EXPECT_EQ(copy->value, 11);
  pool.Despawn(copy);
  EXPECT_EQ(pool.Spawn(), copy.get());

  // The copy was handed out again just above, so the pool is empty and its next Spawn depends on
  // the template alone.
  eng->destroy(holder);
  frames(1);
  EXPECT_EQ(pool.Spawn(), nullptr) << "with the template gone there is nothing to copy";
}

}  // namespace
