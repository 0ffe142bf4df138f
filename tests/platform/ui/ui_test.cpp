// Canvases, anchored rectangles, the pointer-over test and button clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/text.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// On the 1080 by 1920 screen set here the canvas scale is 1, so reference pixels equal screen
// pixels in every test that leaves the size alone.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    Screen::setSize(1080, 1920);
    engine.trace().setListener([this](const std::string& line) { trace.push_back(line); });
  }
  // The screen size is shared by the whole process and would carry over into later tests.
  void TearDown() override { Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  Canvas& makeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    Object& o = engine.createObject(name);
    Canvas& c = o.add<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
  }
  // An element whose rectangle is authored before its creation handlers run, as content does.
  template <class T>
  T& makeElement(Transform& parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    Object& o = engine.createObject(name, parent);
    // Kept inactive while the rectangle is filled in, and activated last, so that the creation
    // handlers see the final values.
    o.setActive(false);
    RectTransform& r = o.add<RectTransform>();
    // Both anchors are the same point, so the size delta is the element's full size.
    r.setAnchors(anchor, anchor);
    r.setPivot(pivot);
    r.setAnchoredPosition(position);
    r.setSizeDelta(size);
    T& element = o.add<T>();
    o.setActive(true);
    return element;
  }
  // Only queues the event; its effect shows after the next engine.frame.
  void pointer(bool down, Vec2 at) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.down = down;
    e.position = at;
    engine.input().inject(e);
  }
  void finger(int id, TouchPhase phase, Vec2 at) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.fingerId = id;
    e.phase = phase;
    e.position = at;
    engine.input().inject(e);
  }
  int clickLines() const {
    int n = 0;
    // Each comparison counts as 0 or 1, so the sum is the number of trace lines that report a
    // click.
    for (const auto& l : trace) n += l.find("\"ev\":\"click\"") != std::string::npos;
    return n;
  }

  std::vector<std::string> trace;  // before the engine: its destruction still traces
  Engine engine;
  Tweens& tweens = installTweens(engine);
};

void expectRect(const std::optional<ScreenRect>& r, ScreenRect want) {
  // A failed ASSERT leaves just this helper, which is enough to keep the lines below from reading
  // an empty optional.
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->x, want.x, 1e-2f);
  EXPECT_NEAR(r->y, want.y, 1e-2f);
  EXPECT_NEAR(r->width, want.width, 1e-2f);
  EXPECT_NEAR(r->height, want.height, 1e-2f);
}

// The scale is the smaller of width / 1080 and height / 1920, so the whole reference area fits.
// For 720 by 720 that is the smaller of 0.667 and 0.375. A screen without width gives 0.
TEST_F(UiTest, ScaleFactorFitsTheWholeReferenceScreen) {
  EXPECT_FLOAT_EQ(canvasScaleFactor(1080, 1920), 1.f);
  EXPECT_FLOAT_EQ(canvasScaleFactor(540, 960), 0.5f);
  EXPECT_FLOAT_EQ(canvasScaleFactor(1440, 1920), 1.f);  // wider: height decides
  EXPECT_FLOAT_EQ(canvasScaleFactor(1080, 2400), 1.f);  // taller: width decides
  EXPECT_FLOAT_EQ(canvasScaleFactor(720, 720), 0.375f);
  EXPECT_FLOAT_EQ(canvasScaleFactor(0, 1920), 0.f);
}

// A corner-anchored element, a centred one, and a label placed by its world position, on
// screens of several shapes: the anchors keep their edge distances in reference pixels times
// the scale, and the world-placed label sits where its world x, y say.
TEST_F(UiTest, OverlayElementsLandOnTheScreenWhereTheirAnchorsAndWorldPositionsSay) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{1080, 1920}, Case{540, 960}, Case{1440, 1920}, Case{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::setSize(c.w, c.h);
    Canvas& canvas = makeCanvas();
    const float k = canvasScaleFactor();
    Image& corner = makeElement<Image>(canvas.transform(), "Corner", {1, 1}, {1, 1}, {-10, -20}, {100, 50});
    Image& centre = makeElement<Image>(canvas.transform(), "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // Anchor and pivot are both the top right corner, so the box ends 10 k from the right and 20 k
    // from the top. At 540 by 960, k is 0.5 and the box is 50 by 25 at 485, 925.
    expectRect(screenRectOf(corner.object()), {c.w - 110 * k, c.h - 70 * k, 100 * k, 50 * k});
    expectRect(screenRectOf(centre.object()), {c.w / 2.f - 100 * k, c.h / 2.f - 50 * k, 200 * k, 100 * k});

    Object& label = engine.createObject("Label", canvas.transform());
    label.add<Text>();
    // A world position is given in screen pixels, so unlike the anchored offsets it is not
    // multiplied by the scale.
    label.transform().setPosition({300.f, 400.f, 12.f});  // screen x, y and a distance
    std::optional<ScreenQuad> q = screenQuadOf(label);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->center().x, 300.f, 1e-2f);
    EXPECT_NEAR(q->center().y, 400.f, 1e-2f);
    // Each pass builds a new canvas; the frame that follows lets the destruction take effect
    // before the next one.
    engine.destroy(canvas.object());
    engine.frame(kFrame);
  }
}

TEST_F(UiTest, AnElementKeepsItsCornerWhenTheScreenChangesShape) {
  Canvas& canvas = makeCanvas();
  Image& corner = makeElement<Image>(canvas.transform(), "Corner", {1, 0}, {1, 0}, {-10, 10}, {100, 100});
  // The left edge is 1080 - 10 - 100 = 970.
  expectRect(screenRectOf(corner.object()), {970, 10, 100, 100});
  Screen::setSize(1440, 1920);  // 360 px wider, same scale
  // No frame runs after the resize, so the rectangle must be worked out for the current screen
  // when it is asked for. The left edge is now 1440 - 110 = 1330.
  expectRect(screenRectOf(corner.object()), {1330, 10, 100, 100});
  // The authored offset stays the same; only the place computed from it moves.
  EXPECT_EQ(corner.rectTransform()->anchoredPosition(), (Vec2{-10, 10}));
  Screen::setSize(540, 960);  // half scale
  expectRect(screenRectOf(corner.object()), {485, 5, 50, 50});
}

TEST_F(UiTest, StretchedChildrenFollowTheirParentsRectangle) {
  Canvas& canvas = makeCanvas();
  Image& panel = makeElement<Image>(canvas.transform(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  Object& bar = engine.createObject("Bar", panel.transform());
  bar.setActive(false);
  RectTransform& r = bar.add<RectTransform>();
  // With the anchors apart, the size delta is added to the span between them: 400 - 20 = 380 wide.
  // The height has no span, so 30 is the height itself.
  r.setAnchors({0, 0}, {1, 0});  // along the bottom edge, full width
  r.setPivot({0.5f, 0});
  r.setAnchoredPosition({0, 10});
  r.setSizeDelta({-20, 30});  // 10 px margins at both sides
  bar.add<Image>();
  bar.setActive(true);
  // The panel's lower left corner is at 340, 860, and the bar starts 10 pixels in from it both
  // ways.
  expectRect(screenRectOf(bar), {540 - 200 + 10, 960 - 100 + 10, 380, 30});
}

TEST_F(UiTest, AGraphicWithoutARectangleGetsOneAndKeepsItsPlace) {
  Canvas& canvas = makeCanvas();
  Object& o = engine.createObject("Plain", canvas.transform());
  // Placed before the label is added, so the test can see whether gaining a rectangle moves the
  // object.
  o.transform().setPosition({200, 300, 0});
  Text& text = o.add<Text>();
  ASSERT_NE(text.rectTransform(), nullptr);
  EXPECT_TRUE(nearlyEqual(o.transform().position(), {200, 300, 0}));
  // The default rectangle is 100 by 100 and centred on the position: 200 - 50 = 150 and 300 - 50 =
  // 250.
  expectRect(screenRectOf(o), {150, 250, 100, 100});
}

TEST_F(UiTest, ImagesAndLabelsFadeByTheirAlphaOnly) {
  Canvas& canvas = makeCanvas();
  Image& shield = makeElement<Image>(canvas.transform(), "Shield", {0, 0}, {0, 0}, {0, 0}, {10, 10});
  Text& label = makeElement<Text>(canvas.transform(), "Label", {0, 0}, {0, 0}, {0, 0}, {10, 10});
  shield.setColor({0.2f, 0.4f, 0.6f, 0.f});
  engine.tweens().fade(shield, {.to = 0.8f, .duration = 0.5f});
  engine.tweens().fade(label, {.to = 0.f, .duration = 0.5f});
  // The fades last 30 frames. The extra ones show that the values stay put afterwards.
  for (int i = 0; i < 40; ++i) engine.frame(kFrame);
  // Compared exactly: the fade must end on its target alpha and leave red, green and blue
  // untouched.
  EXPECT_EQ(shield.color(), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_EQ(label.color(), Color::white().withAlpha(0.f));
}

TEST_F(UiTest, OnlyElementsOnAnEnabledCanvasChainAreShown) {
  Canvas& canvas = makeCanvas();
  Image& image = makeElement<Image>(canvas.transform(), "Image", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  EXPECT_TRUE(isShownOnCanvas(image.object()));
  canvas.setEnabled(false);
  EXPECT_FALSE(isShownOnCanvas(image.object()));
  // The same rule seen from the other side: the list of graphics to draw leaves the image out as
  // well.
  EXPECT_TRUE(shownGraphics(engine).empty());
  canvas.setEnabled(true);

  // A character's own world-space canvas, removed at its death: gone at once, not at the end
  // of the frame.
  Object& character = engine.createObject("Character");
  Canvas& own = character.add<Canvas>();
  own.renderMode = RenderMode::WorldSpace;
  Object& label = engine.createObject("Label", character.transform());
  label.add<Text>();
  EXPECT_TRUE(isShownOnCanvas(label));
  // Destroys the canvas component alone; the character and its label live on.
  engine.destroy(own);
  EXPECT_FALSE(isShownOnCanvas(label));
  engine.frame(kFrame);
  // The label still exists after the frame, but no longer finds a canvas above it.
  EXPECT_EQ(canvasOf(label), nullptr);

  Object& loose = engine.createObject("NoCanvas");
  loose.add<Image>();
  EXPECT_FALSE(isShownOnCanvas(loose));
  // Without a canvas there is nothing to lay the element out against, so it has no rectangle at
  // all, not an empty one.
  EXPECT_FALSE(screenRectOf(loose).has_value());
}

TEST_F(UiTest, DrawOrderFollowsSortingOrderThenTheHierarchy) {
  // Made first but given the higher order, so creation order alone would give the wrong result.
  Canvas& top = makeCanvas("Top", 5);
  Canvas& bottom = makeCanvas("Bottom", 0);
  Image& a = makeElement<Image>(top.transform(), "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Image& b = makeElement<Image>(bottom.transform(), "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Image& c = makeElement<Image>(b.transform(), "C", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Image& d = makeElement<Image>(bottom.transform(), "D", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  std::vector<GraphicItem> items = shownGraphics(engine);
  ASSERT_EQ(items.size(), 4u);
  // Within one canvas a parent is drawn before its children, and a child before its parent's next
  // sibling: B, C, D. A comes last because its canvas has order 5.
  EXPECT_EQ(items[0].graphic, &b);
  EXPECT_EQ(items[1].graphic, &c);
  EXPECT_EQ(items[2].graphic, &d);
  EXPECT_EQ(items[3].graphic, &a);
}

// The pointer-over test for the primary pointer and for finger ids.
TEST_F(UiTest, PointerOverTestHitsShownRaycastTargetsOnly) {
  EventSystem& events = engine.createObject("EventSystem").add<EventSystem>();
  Canvas& canvas = makeCanvas();
  Image& button = makeElement<Image>(canvas.transform(), "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  // The button covers 440 to 640 across and 910 to 1010 up, so the first point lies within it and
  // the second far away.
  const Vec2 inside{560, 980}, outside{100, 100};
  // The mouse only hovers, with no button down: being over an element does not need a press.
  pointer(false, inside);
  finger(0, TouchPhase::Began, inside);
  finger(1, TouchPhase::Began, outside);
  engine.frame(kFrame);
  ASSERT_EQ(EventSystem::current(), &events);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool mouse, finger0, finger1, finger7;
  };
  const Case cases[] = {
      {"as built", [] {}, true, true, false, false},
      {"not a raycast target", [&] { button.setRaycastTarget(false); }, false, false, false, false},
      {"image disabled", [&] { button.setEnabled(false); }, false, false, false, false},
      {"object inactive", [&] { button.object().setActive(false); }, false, false, false, false},
      {"canvas disabled", [&] { canvas.setEnabled(false); }, false, false, false, false},
      {"transparent still hits", [&] { button.setColor(Color::clear()); }, true, true, false, false},
      {"scaled to nothing", [&] { button.transform().setLocalScale(Vec3::zero()); }, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No frame runs between the change and the checks, so the answer must reflect the present
    // state and not that of the last frame.
    c.change();
    EXPECT_EQ(events.isPointerOverGameObject(), c.mouse);
    // The id -1 means the primary pointer, the same as giving no id.
    EXPECT_EQ(events.isPointerOverGameObject(-1), c.mouse);
    EXPECT_EQ(events.isPointerOverGameObject(0), c.finger0);
    EXPECT_EQ(events.isPointerOverGameObject(1), c.finger1);
    EXPECT_EQ(events.isPointerOverGameObject(7), c.finger7);  // no such finger
    // Every change is undone, so each case differs from the built state in one thing only.
    button.setRaycastTarget(true);
    button.setEnabled(true);
    button.object().setActive(true);
    canvas.setEnabled(true);
    button.setColor(Color::white());
    button.transform().setLocalScale(Vec3::one());
  }
}

TEST_F(UiTest, PointerOverTestUsesTheTurnedShapeNotItsBounds) {
  EventSystem& events = engine.createObject("EventSystem").add<EventSystem>();
  Canvas& canvas = makeCanvas();
  Image& diamond = makeElement<Image>(canvas.transform(), "Diamond", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  diamond.transform().setLocalEulerAngles({0, 0, 45});
  // A point is inside when its distances across and up add to less than 70.7. Here they are 0 and
  // 60; in the next check 60 and 60, which fails although the bounds reach 70.7 each way.
  EXPECT_TRUE(events.raycast({540, 960 + 60}));  // inside the turned square (half diagonal 70.7)
  EXPECT_FALSE(events.raycast({540 + 60, 960 + 60}));  // inside its bounds, outside the shape
}

TEST_F(UiTest, FingersOfAWorldSpaceCanvasNeedAMainCamera) {
  EventSystem& events = engine.createObject("EventSystem").add<EventSystem>();
  Object& character = engine.createObject("Character");
  Canvas& own = character.add<Canvas>();
  own.renderMode = RenderMode::WorldSpace;
  character.add<Image>();
  EXPECT_FALSE(events.raycast({540, 960}));
  // Being shown and being hit are separate questions: the canvas counts as shown even though no
  // camera can turn a screen point into a place on it.
  EXPECT_TRUE(isShownOnCanvas(character));
}

TEST_F(UiTest, AWorldSpaceCanvasIsHitWhereTheMainCameraShowsIt) {
  EventSystem& events = engine.createObject("EventSystem").add<EventSystem>();
  Object& cam = engine.createObject("Camera");
  // The tag is what makes this camera the main one.
  cam.setTag("MainCamera");
  cam.add<Camera>();
  Object& board = engine.createObject("Board");
  board.setActive(false);  // authored values before creation, or it would take the screen
  board.transform().setPosition({0, 0, 10});  // straight ahead of the camera
  board.transform().setLocalScale({0.01f, 0.01f, 0.01f});
  Canvas& canvas = board.add<Canvas>();
  canvas.renderMode = RenderMode::WorldSpace;
  canvas.size = {200, 100};  // 2 x 1 world units
  board.setActive(true);
  Image& image = makeElement<Image>(canvas.transform(), "Sign", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  std::optional<ScreenQuad> q = screenQuadOf(image.object());
  ASSERT_TRUE(q);
  // The board is straight ahead of the camera, so its centre falls on the middle of the 1080 by
  // 1920 screen.
  EXPECT_NEAR(q->center().x, 540.f, 0.5f);
  EXPECT_NEAR(q->center().y, 960.f, 0.5f);
  EXPECT_EQ(events.raycast({540, 960}), &image);
  EXPECT_FALSE(events.raycast({540, 1500}));
  board.transform().setPosition({0, 0, -10});  // behind the camera: not on screen at all
  // Points behind a camera can still be projected to screen coordinates by the plain arithmetic,
  // so this case has to give no quad.
  EXPECT_FALSE(screenQuadOf(image.object()).has_value());
  EXPECT_FALSE(events.raycast({540, 960}));
}

TEST_F(UiTest, TheTopmostTargetIsHitFirst) {
  EventSystem& events = engine.createObject("EventSystem").add<EventSystem>();
  Canvas& low = makeCanvas("Low", 0);
  Canvas& high = makeCanvas("High", 1);
  Image& under = makeElement<Image>(low.transform(), "Under", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  Image& over = makeElement<Image>(high.transform(), "Over", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  EXPECT_EQ(events.raycast({540, 960}), &over);
  // The upper image reaches 50 pixels from the centre and the lower one 150, so 120 to the right
  // only the lower one is left.
  EXPECT_EQ(events.raycast({540 + 120, 960}), &under);
  std::vector<Graphic*> all = events.raycastAll({540, 960});
  ASSERT_EQ(all.size(), 2u);
  // The list runs from front to back, the reverse of the drawing order.
  EXPECT_EQ(all[0], &over);
  EXPECT_EQ(all[1], &under);
}

TEST_F(UiTest, AButtonClicksWhenPressedAndReleasedOverIt) {
  engine.createObject("EventSystem").add<EventSystem>();
  Canvas& canvas = makeCanvas();
  Image& image = makeElement<Image>(canvas.transform(), "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  Button& button = image.object().add<Button>();
  // The hit graphic may be a child: the press goes to the nearest button above it.
  Image& icon = makeElement<Image>(image.transform(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  (void)icon;
  int clicks = 0;
  button.addOnClick([&] { ++clicks; });
  // The first point lies on the icon. The second is on the image but off the icon, so a press and
  // its release may hit different graphics and still count as one click on the same button.
  const Vec2 on{540, 960}, onEdge{630, 1000}, off{100, 100};

  struct Step {
    const char* what;
    std::function<void()> input;
    int clicksAfter;
  };
  // The steps run in order on one button and build on each other: each is followed by a single
  // frame, and clicksAfter is the running total. An empty name continues the step above it.
  const Step steps[] = {
      {"mouse down and up over it", [&] { pointer(true, on); }, 0},
      {"", [&] { pointer(false, onEdge); }, 1},
      {"mouse down over, up elsewhere", [&] { pointer(true, on); }, 1},
      {"", [&] { pointer(false, off); }, 1},
      {"mouse down elsewhere, up over", [&] { pointer(true, off); }, 1},
      {"", [&] { pointer(false, on); }, 1},
      {"a finger tap, which also drives the pointer", [&] { finger(3, TouchPhase::Began, on); }, 1},
      {"", [&] { finger(3, TouchPhase::Ended, on); }, 2},
      {"a tap that begins and ends within one frame: pressed now, released in the next frame",
       [&] {
         // Both events arrive before the same frame. That frame handles just the press, so the
         // count stays at 2, and the empty step after it supplies the frame in which the release
         // makes it 3.
         finger(4, TouchPhase::Began, on);
         finger(4, TouchPhase::Ended, on);
       },
       2},
      {"", [] {}, 3},
      {"a canceled touch", [&] { finger(5, TouchPhase::Began, on); }, 3},
      {"", [&] { finger(5, TouchPhase::Canceled, on); }, 3},
      {"not interactable",
       [&] {
         // Never switched back on, so this case has to stay last.
         button.setInteractable(false);
         pointer(true, on);
       },
       3},
      {"", [&] { pointer(false, on); }, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.input();
    engine.frame(kFrame);
    EXPECT_EQ(clicks, s.clicksAfter);
  }
  EXPECT_EQ(clickLines(), 3);
  // The last trace line is still that of the third click: the canceled touch and the refused press
  // added none after it.
  EXPECT_NE(trace.back().find("\"ev\":\"click\""), std::string::npos);
}

TEST_F(UiTest, ButtonCallbacksMayRemoveThemselvesDuringAClick) {
  Canvas& canvas = makeCanvas();
  // The button has no image and there is no event system: click() is called directly and needs
  // neither.
  Button& button = engine.createObject("B", canvas.transform()).add<Button>();
  std::vector<int> ran;
  // Declared ahead of the callback, which captures it by reference. The id is assigned once
  // addOnClick returns, and the callback reads it only when a click runs.
  Button::CallbackId first = 0;
  first = button.addOnClick([&] {
    ran.push_back(1);
    button.removeOnClick(first);
  });
  button.addOnClick([&] { ran.push_back(2); });
  button.click();
  button.click();
  // The first click runs both callbacks, although the first removes itself on the way; the second
  // click runs just the one that is left.
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 2}));
}

TEST_F(UiTest, CurrentEventSystemSkipsDisabledOnesAndToleratesNone) {
  EXPECT_EQ(EventSystem::current(), nullptr);
  EventSystem& a = engine.createObject("A").add<EventSystem>();
  EventSystem& b = engine.createObject("B").add<EventSystem>();
  // With two enabled, the one made first is current.
  EXPECT_EQ(EventSystem::current(), &a);
  a.setEnabled(false);
  EXPECT_EQ(EventSystem::current(), &b);
  // Switching off the whole object counts the same as disabling the component.
  b.object().setActive(false);
  EXPECT_EQ(EventSystem::current(), nullptr);
}

// The authored fields, read by the scene loader: the names content files use.
TEST_F(UiTest, ContentFilesNameTheComponentsAndTheirFields) {
  registerUiComponents(ComponentRegistry::global());
  const std::string dir = std::string(PLUMVANE_BINARY_DIR) + "/ui_test_content";
  // Drops the file of an earlier run, so that a failed write cannot pass by loading old content.
  std::remove((dir + "/ui.json").c_str());
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the scene is loaded.
  std::ofstream(dir + "/ui.json") << R"({"objects":[
    {"name":"Canvas","tag":"MainCanvas","components":[{"type":"Canvas","fields":{"renderMode":0,"sortingOrder":2}}],
     "children":[{"name":"Coins","components":[
        {"type":"RectTransform","fields":{"anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],
                                          "anchoredPosition":[20,-30],"sizeDelta":[300,80]}},
        {"type":"Text","fields":{"text":"<b>12</b>","color":"#FFCC00","fontSize":48,"alignment":3,"raycastTarget":false}},
        {"type":"Button","fields":{"interactable":false}}]}]},
    {"name":"EventSystem","components":[{"type":"EventSystem"}]}]})";
  content::setRoots({dir});
  engine.setSceneBuilder(content::sceneBuilder());
  std::string error;
  ASSERT_TRUE(engine.loadSceneNow("ui.json", &error)) << error;
  // The content roots are shared by the whole process, so they are set back as soon as the scene
  // is loaded.
  content::setRoots({"content"});

  Object* canvas = engine.findWithTag("MainCanvas");
  ASSERT_TRUE(canvas && canvas->get<Canvas>());
  EXPECT_EQ(canvas->get<Canvas>()->sortingOrder, 2);
  Object* coins = engine.findByName("Coins");
  ASSERT_TRUE(coins);
  Text* text = coins->get<Text>();
  EXPECT_EQ(text->text(), "<b>12</b>");
  EXPECT_FLOAT_EQ(text->fontSize(), 48.f);
  // The file stores the alignment as a number, and 3 must keep meaning MiddleLeft.
  EXPECT_EQ(text->alignment(), TextAlignment::MiddleLeft);
  EXPECT_FALSE(text->raycastTarget());
  // The green part of the colour is hex CC, which is 204, and 204 / 255 = 0.8.
  EXPECT_FLOAT_EQ(text->color().g, 0.8f);
  EXPECT_FALSE(coins->get<Button>()->interactable());
  // Anchored at the top left, so the bottom edge is the screen height less the offset of 30 and
  // the height of 80: 1810.
  expectRect(screenRectOf(*coins), {20, 1920 - 30 - 80, 300, 80});
  ASSERT_NE(EventSystem::current(), nullptr);
  // The point lies within the label's rectangle, 20 to 320 across and 1810 to 1890 up, so the miss
  // is due to the raycastTarget field and not to its place.
  EXPECT_FALSE(EventSystem::current()->raycast({100, 1850}));  // not a raycast target
}

}  // namespace
