// World-space labels: finding camera and canvas at creation, and placement over the follower.
#include <gtest/gtest.h>

#include "game/objects/world_space_ui.h"
#include "platform/camera/camera.h"
#include "tests/game/support/game_world.h"

namespace {

using gametest::GameWorld;

// The camera sits at z -10 and the target at z 20, so the target is 30 units in front along z. The
// tags are what the label's search at creation goes by.
const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]})";
const char* kCanvas = R"({"name": "Canvas", "tag": "MainCanvas", "components": [{"type": "Canvas"}]})";
// The id 9 is what the labels' "ref": 9 points to, so any replacement target in a test must carry
// the same id.
const char* kTarget = R"({"name": "Target", "id": 9, "position": [1, 0, 20]})";

// Joins the objects with commas into one root list: "{a}" and "{b}" give {"objects": [{a}, {b}]}.
// The order of the arguments is the order in the scene.
std::string scene(std::initializer_list<std::string> objects) {
  std::string s = R"({"objects": [)";
  bool first = true;
  for (const auto& o : objects) {
    s += (first ? "" : ", ") + o;
    first = false;
  }
  return s + "]}";
}

// Takes the inside of the fields object without its braces. The start position (7, 8, 0) differs
// from where the follower would put the label, so a label that never moved can be told apart.
std::string label(const std::string& fields) {
  return R"({"name": "Label", "position": [7, 8, 0], "components": [{"type": "WorldSpaceUi", "fields": {)" + fields + "}}]}";
}

WorldSpaceUi* labelIn(GameWorld& w) { return w.find("Label")->get<WorldSpaceUi>(); }

TEST(WorldSpaceUi, FindsTheMainCameraAndMovesUnderTheMainCanvas) {
  GameWorld w;
  w.loadText(scene({kCamera, kCanvas, kTarget, label(R"("follower": {"ref": 9})")}));
  WorldSpaceUi* ui = labelIn(w);
  EXPECT_EQ(ui->ViewCamera(), engine::Camera::main());
  EXPECT_EQ(ui->ParentCanvas(), w.find("Canvas")->get<engine::ui::Canvas>());
  // The label is written as a root object, so a canvas parent shows that creation moved it.
  EXPECT_EQ(ui->transform().parent(), &w.find("Canvas")->transform());
  EXPECT_EQ(ui->Follower(), &w.find("Target")->transform());
  EXPECT_TRUE(w.errors().empty());
}

TEST(WorldSpaceUi, PlacesItselfWhereTheCameraSeesTheFollowerPlusTheOffset) {
  GameWorld w;
  w.loadText(scene({kCamera, kCanvas, kTarget, label(R"("follower": {"ref": 9}, "relativePositionToFollower": [0, 2, 0])")}));
  w.frame();
  // The offset is added in world space before the projection: (1, 0, 20) plus (0, 2, 0) is (1, 2,
  // 20).
  const engine::Vec3 expected = engine::Camera::main()->worldToScreenPoint({1, 2, 20});
  EXPECT_TRUE(engine::nearlyEqual(labelIn(w)->transform().position(), expected, 1e-3f));
  EXPECT_EQ(labelIn(w)->transform().localScale(), engine::Vec3::one()) << "isScale is off: the scale is never written";
}

TEST(WorldSpaceUi, AFollowerBehindTheCameraIsPlacedAllTheSame) {
  GameWorld w;
  w.loadText(scene({kCamera, kCanvas, R"({"name": "Target", "id": 9, "position": [0, 5, -30]})", label(R"("follower": {"ref": 9})")}));
  w.frame();
  // The follower is at z -30, 20 units behind the camera at z -10, so its depth comes out
  // negative. The label keeps that depth instead of being hidden or clamped.
  EXPECT_LT(labelIn(w)->transform().position().z, 0.f);
}

TEST(WorldSpaceUi, ScalesByTheDistanceToItsOwnNewPlace) {
  GameWorld w;
  w.loadText(scene({kCamera, kCanvas, kTarget, label(R"("follower": {"ref": 9}, "isScale": true)")}));
  w.frame();
  engine::Transform& t = labelIn(w)->transform();
  // The distance runs from the camera to the label after it was placed, not to the follower.
  // Measuring to the follower's position would give another scale.
  const float d = engine::distance(engine::Camera::main()->transform().position(), t.position());
  EXPECT_NEAR(t.localScale().x, 1.f / d, 1e-6f);
}

TEST(WorldSpaceUi, StopsWhereItIsWhenTheFollowerIsGoneOrNone) {
  // Both ways of losing the follower must end the same: the object destroyed, and the reference
  // cleared by hand.
  for (bool destroy : {true, false}) {
    GameWorld w;
    w.loadText(scene({kCamera, kCanvas, kTarget, label(R"("follower": {"ref": 9}, "isScale": true)")}));
    w.frame();
    engine::Transform& t = labelIn(w)->transform();
    if (destroy)
      w.engine().destroy(*w.find("Target"));  // gone at the end of the next frame
    else
      labelIn(w)->SetFollower(nullptr);
    w.frame();
    // The snapshot is taken after the extra frame, because a destroyed follower may still move the
    // label during that one.
    const engine::Vec3 placed = t.position(), scale = t.localScale();
    w.find("Main Camera")->transform().setPosition({3, 3, 3});  // would move it if it still followed
    w.frames(3);
    EXPECT_EQ(t.position(), placed);
    EXPECT_EQ(t.localScale(), scale);
  }
}

TEST(WorldSpaceUi, AnAuthoredCanvasNeedsNoMainCanvasAndKeepsTheHierarchy) {
  GameWorld w;
  // No object here has the MainCanvas tag, so a search for one would log an error. The label is
  // written as a child of its canvas, and its parent must stay the same.
  w.loadText(scene({kCamera, R"({"name": "Own", "id": 3, "components": [{"type": "Canvas"}], "children": [)" +
                                  label(R"("parentCanvas": {"ref": 3})") + "]}"}));
  EXPECT_EQ(labelIn(w)->ParentCanvas(), w.find("Own")->get<engine::ui::Canvas>());
  EXPECT_EQ(labelIn(w)->transform().parent(), &w.find("Own")->transform());
  EXPECT_TRUE(w.errors().empty());
}

TEST(WorldSpaceUi, CreationErrorsNameWhatIsMissing) {
  {
    GameWorld w;
    w.loadText(scene({kCanvas, kTarget, label(R"("follower": {"ref": 9})")}));
    // A canvas is in the scene, yet only the camera is reported and ParentCanvas() stays null:
    // creation stops at the missing camera before it takes a canvas.
    EXPECT_EQ(w.errors(), (std::vector<std::string>{"can not found Main Camera in Gameplay"}));
    EXPECT_EQ(labelIn(w)->transform().parent(), nullptr) << "not moved in the hierarchy";
    EXPECT_EQ(labelIn(w)->ParentCanvas(), nullptr);
    const engine::Vec3 before = labelIn(w)->transform().position();
    w.frames(2);
    EXPECT_EQ(labelIn(w)->transform().position(), before) << "without a camera the label stays where it is";
  }
  {
    GameWorld w;
    w.loadText(scene({kCamera, kTarget, label(R"("follower": {"ref": 9})")}));
    // The camera is looked for first, so it is already set when the canvas search fails, and the
    // label can still be placed.
    EXPECT_EQ(w.errors(), (std::vector<std::string>{"can not found Parent Canvas in Gameplay"}));
    EXPECT_NE(labelIn(w)->ViewCamera(), nullptr);
    w.frame();
    EXPECT_TRUE(engine::nearlyEqual(labelIn(w)->transform().position(), engine::Camera::main()->worldToScreenPoint({1, 0, 20}), 1e-3f))
        << "placement works without the canvas";
  }
}

}  // namespace
