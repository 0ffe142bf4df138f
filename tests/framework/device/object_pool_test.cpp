// The object pool: copies of the template, last returned first out, dead objects ignored.
#include "framework/device/object_pool.h"

#include <gtest/gtest.h>

#include "tests/framework/core/frame_fixture.h"

namespace {

using Plumvane::ObjectPool;

// The value tells a real copy from a fresh component: a default Marker holds 0, while the
// templates here hold 4 or 11.
class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)
 public:
  static void declareFields(engine::FieldList<Marker>& f) { f.add("value", &Marker::value); }
  int value = 0;
};

// A second type without fields. It sits ahead of Marker on the holder, so picking the component by
// position alone would go wrong.
class Other : public engine::Component {
  ENGINE_COMPONENT(Other)
};

class ObjectPoolTest : public frame_test::FrameFixture {
 protected:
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
  engine::Object* a = pool.Spawn();
  engine::Object* b = pool.Spawn();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, original);
  EXPECT_NE(a, b);
  ASSERT_NE(a->get<Marker>(), nullptr);
  EXPECT_EQ(a->get<Marker>()->value, 4);

  pool.Despawn(a);
  pool.Despawn(b);
  // Object b went back last, so it comes out first, then a. That empties the pool, and the third
  // Spawn has to copy the template again.
  EXPECT_EQ(pool.Spawn(), b);
  EXPECT_EQ(pool.Spawn(), a);
  engine::Object* c = pool.Spawn();
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_TRUE(a->activeSelf()) << "the pool leaves activation to the caller";
}

TEST_F(ObjectPoolTest, DeadObjectsAreNeitherTakenBackNorHandedOut) {
  ObjectPool<engine::Object> pool(*original, 0);
  engine::Object* a = pool.Spawn();
  engine::Object* b = pool.Spawn();
  pool.Despawn(a);
  pool.Despawn(engine::ObjectRef());  // none
  eng->destroy(*b);
  frames(1);
  pool.Despawn(engine::ObjectRef(b));  // a handle to a destroyed object
  // Only a counts. The empty handle and the handle to the destroyed b are both dropped.
  EXPECT_EQ(pool.idleCount(), 1u);

  // An idle object that the caller destroyed meanwhile is skipped.
  const engine::ObjectRef aRef(a);
  eng->destroy(*a);
  frames(1);
  // The pool's one entry is a, now dead, so Spawn has to skip it and copy the template. The test
  // checks aRef instead of comparing fresh with a, because a new object may reuse the old address.
  engine::Object* fresh = pool.Spawn();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(aRef);
  EXPECT_EQ(pool.idleCount(), 0u);
}

TEST_F(ObjectPoolTest, APoolOfComponentsHandsOutTheMatchingComponentOfEachCopy) {
  engine::Object& holder = eng->createObject("Holder");
  holder.add<Other>();
  Marker& marker = holder.add<Marker>();
  marker.value = 11;
  ObjectPool<Marker> pool(marker, 2);
  Marker* copy = pool.Spawn();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(&copy->object(), &holder);
  EXPECT_EQ(copy->value, 11);
  pool.Despawn(copy);
  EXPECT_EQ(pool.Spawn(), copy);

  // The one copy is in use, so the next Spawn can rely on nothing but the template.
  eng->destroy(holder);
  frames(1);
  EXPECT_EQ(pool.Spawn(), nullptr) << "with the template gone there is nothing to copy";
}

}  // namespace
