// componentCast remembers, per target type, which concrete types are one; the answers must stay
// those of dynamic_cast however many concrete types pass through and in whatever order.
#include "platform/core/component_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::Component;
using engine::componentCast;

struct Shape : Component {
  std::string_view typeName() const override { return "Shape"; }
};
struct Box : Shape {};
struct Ball : Shape {};
struct Rounded : Ball {};
struct Wheel : Component {
  std::string_view typeName() const override { return "Wheel"; }
};
struct Tyre : Wheel {};
struct Spoke : Wheel {};

TEST(ComponentCast, AgreesWithDynamicCastAsTheRememberedTypesTurnOver) {
  std::vector<std::unique_ptr<Component>> made;
  made.push_back(std::make_unique<Box>());
  made.push_back(std::make_unique<Ball>());
  made.push_back(std::make_unique<Rounded>());
  made.push_back(std::make_unique<Wheel>());
  made.push_back(std::make_unique<Tyre>());
  made.push_back(std::make_unique<Spoke>());
  made.push_back(std::make_unique<Shape>());
  // More concrete types than are remembered, in an order that makes each pass evict the last.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k < made.size(); ++k) {
      Component* c = made[(k * 3 + round) % made.size()].get();
      const Component* constC = c;
      EXPECT_EQ(componentCast<Shape>(c), dynamic_cast<Shape*>(c)) << typeid(*c).name();
      EXPECT_EQ(componentCast<Ball>(c), dynamic_cast<Ball*>(c)) << typeid(*c).name();
      EXPECT_EQ(componentCast<Rounded>(c), dynamic_cast<Rounded*>(c)) << typeid(*c).name();
      EXPECT_EQ(componentCast<Wheel>(c), dynamic_cast<Wheel*>(c)) << typeid(*c).name();
      EXPECT_EQ(componentCast<Box>(constC), dynamic_cast<const Box*>(constC)) << typeid(*c).name();
      EXPECT_EQ(componentCast<Component>(c), c);
    }
  }
  EXPECT_EQ(componentCast<Shape>(static_cast<Component*>(nullptr)), nullptr);
}

}  // namespace
