// Coins: the flight to the coin label, its speed and scale, and the coin label's registration.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/objects/coin.h"
#include "game/objects/coin_label.h"
#include "platform/camera/camera.h"
#include "tests/game/support/game_world.h"

namespace {

using Game::Scripts::Coin;
using gametest::GameWorld;

// A camera, a coin label at screen (100, 1700), a coin at z 20, and a body that is moved onto
// the coin to collide with it.
std::string coinScene(const std::string& more = "") {
  return std::string(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Coin Label", "components": [{"type": "CoinLabel"}]}]},
    {"name": "Coin", "position": [0, 0, 20], "components": [{"type": "SphereCollider"}, {"type": "Coin"}]},
    {"name": "Body", "position": [30, 0, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]})") +
         more + "]}";
}

struct Coins {
  explicit Coins(const std::string& more = "") {
    w.loadText(coinScene(more));
    w.frame();
    w.find("Coin Label")->transform().setPosition({100, 1700, 0});
  }
  void hit() {
    w.find("Body")->transform().setPosition(w.find("Coin")->transform().position());
    w.frame();
  }
  engine::Object* coin() { return w.find("Coin"); }
  GameWorld w;
};

// The steps a flight may take at 60 frames a second: kLandingSeconds of them, the step inside
// the collision and the one that finds the coin arrived.
constexpr int kLandingFrames = static_cast<int>(Coin::kLandingSeconds * 60.f) + 2;

// Under a still camera: ten units a second when the gap is short enough to close at that speed
// in time, faster when it is not; the scale follows the gap left.
TEST(Coin, ClosesTheGapAtTenUnitsASecondOrFastEnoughToLandInTime) {
  struct Case {
    const char* what;
    engine::Vec3 start;
    bool faster;  // than ten units a second
  };
  const Case cases[] = {
      {"a short gap", {-3.f, 2.f, 12.f}, false},
      {"a long gap", {0.f, 0.f, 20.f}, true},
      {"a very long gap", {0.f, 0.f, 60.f}, true},
  };
  for (const Case& k : cases) {
    Coins c;
    c.coin()->transform().setPosition(k.start);
    c.w.frame();
    c.hit();  // steps: one inside the collision, one at the end of the frame
    Coin* coin = c.coin()->get<Coin>();
    const auto target = Coin::Target();
    ASSERT_TRUE(target);
    const float gap = engine::distance(*target, k.start);
    EXPECT_NEAR(coin->StartDistance(), gap, 1e-3f) << k.what;
    EXPECT_EQ(gap / Coin::kFlightSpeed > Coin::kLandingSeconds, k.faster) << k.what << ": the case's gap is " << gap;
    const float speed = k.faster ? gap / Coin::kLandingSeconds : Coin::kFlightSpeed;
    c.w.frames(10);
    const float travelled = engine::distance(k.start, c.coin()->transform().position());
    EXPECT_NEAR(travelled, 12 * speed / 60.f, 1e-3f) << k.what;
    const float left = engine::distance(*Coin::Target(), c.coin()->transform().position());
    EXPECT_NEAR(left, gap - travelled, 1e-3f) << k.what << ": straight at the target";
    EXPECT_NEAR(c.coin()->transform().localScale().x, left / gap, 1e-4f) << k.what;
    EXPECT_TRUE(c.w.runUntil([&] { return c.coin() == nullptr; }, kLandingFrames - 12)) << k.what << ": destroyed on arrival, in time";
  }
}

// The camera, and with it the target, runs on as the coin flies: forward at the runner's speed,
// faster, sideways. The coin goes with it, the gap still closes at every step and the coin lands
// in time.
TEST(Coin, ACoinLandsOnATargetThatMovesWithTheCamera) {
  const engine::Vec3 moves[] = {{0, 0, 10}, {0, 0, 30}, {8, 0, 10}, {0, -5, 0}};  // units a second
  for (const engine::Vec3& v : moves) {
    Coins c;
    engine::Transform& camera = c.w.find("Main Camera")->transform();
    c.hit();
    float gap = engine::distance(*Coin::Target(), c.coin()->transform().position());
    int frames = 1;
    const bool landed = c.w.runUntil(
        [&] {
          if (!c.coin()) return true;
          const float now = engine::distance(*Coin::Target(), c.coin()->transform().position());
          EXPECT_LT(now, gap) << "camera moving by (" << v.x << ", " << v.y << ", " << v.z << ") at frame " << frames;
          gap = now;
          ++frames;
          // Before the next frame's step, as the rig moves the camera before the coins' steps.
          camera.setPosition(camera.position() + v * static_cast<float>(gametest::kFrame));
          return false;
        },
        kLandingFrames);
    EXPECT_TRUE(landed) << "camera moving by (" << v.x << ", " << v.y << ", " << v.z << ")";
  }
}

// A step may be longer than the gap left (a slow frame): the coin stops on the target rather than
// passing it, which at such steps would leave it circling the target for ever.
TEST(Coin, ALongFrameStopsTheCoinOnItsTargetInsteadOfPassingIt) {
  Coins c;
  c.w.find("Body")->transform().setPosition(c.coin()->transform().position());
  c.w.engine().frame(0.5);  // 7.5 units a step at the flight's speed, longer than the gap after one
  ASSERT_NE(c.coin(), nullptr);
  EXPECT_NEAR(engine::distance(*Coin::Target(), c.coin()->transform().position()), 0.f, 1e-4f);
  EXPECT_NEAR(c.coin()->transform().localScale().x, 0.f, 1e-4f);
  c.w.engine().frame(0.5);
  EXPECT_EQ(c.coin(), nullptr);
}

TEST(Coin, ASecondCollisionDoublesTheSpeedAndResetsTheReference) {
  Coins c;
  c.hit();
  c.w.frames(5);
  c.w.find("Body")->transform().setPosition({30, 0, 0});
  c.w.frame();
  const engine::Vec3 before = c.coin()->transform().position();
  c.hit();
  Coin* coin = c.coin()->get<Coin>();
  EXPECT_NEAR(coin->StartDistance(), engine::distance(*Coin::Target(), before), 1e-3f);
  const float speed = std::max(Coin::kFlightSpeed, coin->StartDistance() / Coin::kLandingSeconds);
  c.w.frames(6);
  // Seven frames, two flights: each closes the gap at the speed of the latest start (the frame
  // of the second collision ran the new flight's first two steps and the old one's end-of-frame
  // step).
  const float travelled = engine::distance(before, c.coin()->transform().position());
  EXPECT_NEAR(travelled, (7 * 2 + 1) * speed / 60.f, 1e-3f);
}

TEST(Coin, ACoinAlreadyAtItsTargetGoesInTheSameFrame) {
  Coins c;
  c.coin()->transform().setPosition(*Coin::Target() + engine::Vec3{0.1f, 0, 0});
  c.w.frame();
  c.hit();
  EXPECT_EQ(c.coin(), nullptr);
}

TEST(Coin, AFadingCoinFadesEveryMeshBelowIt) {
  // Six meshes (more than a coin keeps room for in itself), on the coin and two levels below,
  // one of them authored half transparent; the coin starts close enough to the camera to fade.
  Coins c(R"(,
    {"name": "Looks", "position": [0, 0, 8.5], "components": [{"type": "MeshRenderer"}], "children": [
      {"name": "A", "components": [{"type": "MeshRenderer"}, {"type": "MeshRenderer"}]},
      {"name": "B", "components": [{"type": "MeshRenderer"}], "children": [
        {"name": "B1", "components": [{"type": "MeshRenderer"}, {"type": "MeshRenderer"}]}]}]})");
  engine::Object* looks = c.w.find("Looks");
  looks->transform().setParent(&c.coin()->transform(), false);
  c.coin()->transform().setPosition({0, 0, 8.5f});
  std::vector<engine::MeshRenderer*> meshes;
  std::vector<float> authored;
  for (const char* name : {"Looks", "A", "B", "B1"})
    for (engine::MeshRenderer* m : c.w.find(name)->getAll<engine::MeshRenderer>()) meshes.push_back(m);
  ASSERT_EQ(meshes.size(), 6u);
  meshes[4]->color.a = 0.5f;
  for (engine::MeshRenderer* m : meshes) authored.push_back(m->color.a);

  c.hit();
  Coin* coin = c.coin()->get<Coin>();
  ASSERT_TRUE(c.w.runUntil([&] { return coin->PictureOpacity() > 0.f && coin->PictureOpacity() < 1.f; }, 60));
  for (std::size_t i = 0; i < meshes.size(); ++i)
    EXPECT_FLOAT_EQ(meshes[i]->color.a, authored[i] * coin->PictureOpacity()) << "mesh " << i;
}

TEST(Coin, CoinsFlyToTheLabelMadeLast) {
  Coins c(R"(, {"name": "Second", "position": [900, 1700, 0], "components": [{"type": "CoinLabel"}]})");
  EXPECT_EQ(CoinLabel::GetInstance(), c.w.find("Second")->get<CoinLabel>());
}

TEST(Coin, WithoutALabelTheCoinIsSimplyTaken) {
  Coins c;
  c.w.engine().destroy(*c.w.find("Coin Label"));
  c.w.frame();
  EXPECT_EQ(CoinLabel::GetInstance(), nullptr);
  c.hit();
  EXPECT_EQ(c.coin(), nullptr);
  EXPECT_TRUE(c.w.errors().empty());
}

// Every flying coin aims at the same point, worked out once for all of them: whatever moves the
// camera, turns it, zooms it or moves the label must move the point at once.
TEST(Coin, TheTargetFollowsTheCameraAndTheLabelAtOnce) {
  Coins c;
  ASSERT_TRUE(Coin::Target());
  engine::Transform& camera = c.w.find("Main Camera")->transform();
  engine::Transform& label = c.w.find("Coin Label")->transform();
  struct Change {
    const char* what;
    void (*apply)(engine::Transform& camera, engine::Transform& label);
  };
  const Change changes[] = {
      {"the camera moves", [](engine::Transform& cam, engine::Transform&) { cam.setPosition({1.f, 2.f, 5.f}); }},
      {"the camera turns", [](engine::Transform& cam, engine::Transform&) { cam.setRotation(engine::Quat::euler(10.f, 20.f, 0.f)); }},
      {"the camera zooms", [](engine::Transform& cam, engine::Transform&) { cam.object().get<engine::Camera>()->fieldOfView = 40.f; }},
      {"the label moves", [](engine::Transform&, engine::Transform& l) { l.setPosition({300.f, 1500.f, 0.f}); }},
  };
  for (const Change& change : changes) {
    const engine::Vec3 before = *Coin::Target();
    change.apply(camera, label);
    const engine::Vec3 l = label.position();
    const engine::Vec3 expected = engine::Camera::main()->screenToWorldPoint({l.x, l.y, l.z + Coin::kDepthBehindLabel});
    const auto target = Coin::Target();
    ASSERT_TRUE(target) << change.what;
    EXPECT_GT(engine::distance(*target, before), 0.1f) << change.what;
    EXPECT_TRUE(engine::nearlyEqual(*target, expected, 1e-5f)) << change.what;
  }
}

}  // namespace
