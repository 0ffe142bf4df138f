// The OpenGL ES renderer on frames made for one point each: fog measured per pixel on a long
// mesh, the world drawn at a lower scale under a full-resolution overlay, a frame stretched
// over a drawable of another size, and a renderer made again after its context's objects
// were lost. Needs a display (CTest runs it under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gl_window.h"
#include "pixel_near.h"
#include "platform/render/renderer.h"

namespace {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Vec3;
using namespace engine::render;

constexpr int kWidth = 270, kHeight = 480;

using sample::near;

// The game's camera: 7 up and 9 behind `at`, looking down 30 degrees along +z.
Camera gameCamera(float z, int width, int height) {
  Camera c;
  c.position = {0.f, 7.f, z - 9.f};
  c.view = Mat4::trs(c.position, Quat::euler(30.f, 0.f, 0.f), Vec3::one()).inverse();
  c.projection = Mat4::perspective(55.f, static_cast<float>(width) / static_cast<float>(height), 0.3f, 1000.f);
  return c;
}

MeshDraw box(Vec3 at, Vec3 scale, Color color) {
  MeshDraw m;
  m.mesh = MeshKind::Box;
  m.model = Mat4::trs(at, Quat::identity(), scale);
  m.color = color;
  m.unlit = true;
  return m;
}

class RendererGl : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window_.open(kWidth, kHeight, false, &error)) << error;
    window_.framebufferSize(&width_, &height_);
    renderer_ = createGlRenderer();
    ASSERT_TRUE(init({}));
  }
  void TearDown() override {
    renderer_.reset();  // while the context is current
    window_.close();
  }
  bool init(RendererConfig config) {
    RendererStatus status = renderer_->init(config);
    EXPECT_TRUE(status) << status.error;
    renderer_->resize(width_, height_);
    return static_cast<bool>(status);
  }
  RenderFrame frame() const {
    RenderFrame f;
    f.screenWidth = width_;
    f.screenHeight = height_;
    f.clearColor = {0.2f, 0.4f, 0.9f, 1.f};
    f.camera = gameCamera(100.f, width_, height_);
    return f;
  }
  Image draw(const RenderFrame& f) {
    renderer_->draw(f);
    EXPECT_EQ(renderer_->lastStats().backendError, 0u);
    return renderer_->readPixels();
  }

  sample::GlWindow window_;
  int width_ = 0, height_ = 0;
  std::unique_ptr<Renderer> renderer_;
};

// A floor 200 long with the camera over its middle: the ground just in front of the camera is
// 10 to 20 away, well before the fog starts, although every corner of the box is 90 or more.
TEST_F(RendererGl, FogIsMeasuredPerPixelOnALongFloor) {
  RenderFrame f = frame();
  const Color floor{0.1f, 0.8f, 0.2f, 1.f};
  f.fog = {.enabled = true, .color = {1.f, 0.f, 0.f, 1.f}, .start = 45.f, .end = 150.f};
  f.meshes = {box({0.f, -0.5f, 100.f}, {10.f, 1.f, 200.f}, floor)};
  Image image = draw(f);
  ASSERT_FALSE(image.empty());
  EXPECT_TRUE(near(image.atScreen(width_ / 2, height_ / 10), floor, 3)) << "the ground under the camera";
  // Far along the same floor (near the horizon) the fog has taken most of the colour.
  bool fogged = false;
  for (int y = height_ / 2; y < height_ && !fogged; ++y) {
    Image::Pixel p = image.atScreen(width_ / 2, y);
    fogged = p.r > 140 && p.g < 110;
  }
  EXPECT_TRUE(fogged) << "the far floor is fogged";
}

// At half scale the world is stretched over the whole drawable, and the overlay keeps its
// sharp edge at full resolution.
TEST_F(RendererGl, TheWorldDrawsAtALowerScaleUnderASharpOverlay) {
  RenderFrame f = frame();
  const Color wall{0.9f, 0.9f, 0.1f, 1.f}, panel{0.f, 0.f, 0.f, 1.f};
  f.meshes = {box({0.f, 2.f, 110.f}, {3.f, 3.f, 1.f}, wall)};
  OverlayRect r;
  r.rect = {101.f, 201.f, 300.f, 300.f};  // reference pixels; the edge falls between pixels
  r.color = panel;
  r.anchor = {0.f, 0.f};
  f.overlay = {r};
  const Image full = draw(f);
  renderer_->setWorldScale(0.5f);
  const Image half = draw(f);
  ASSERT_FALSE(half.empty());
  EXPECT_EQ(half.width, full.width);
  EXPECT_EQ(renderer_->lastStats().drawCalls, 3) << "the box, the stretch, the overlay";
  // The world covers the drawable: the clear colour in its corners, the wall in the middle.
  EXPECT_TRUE(near(half.atScreen(2, 2), f.clearColor, 3));
  EXPECT_TRUE(near(half.atScreen(width_ - 3, height_ - 3), f.clearColor, 3));
  int wallPixels = 0, wallPixelsFull = 0;
  for (int y = 0; y < height_; y += 2)
    for (int x = 0; x < width_; x += 2) {
      wallPixels += near(half.atScreen(x, y), wall, 8) ? 1 : 0;
      wallPixelsFull += near(full.atScreen(x, y), wall, 8) ? 1 : 0;
    }
  EXPECT_GT(wallPixelsFull, 100);
  EXPECT_NEAR(wallPixels, wallPixelsFull, wallPixelsFull / 5) << "the wall keeps its size on the screen";
  // The panel's edge: one pixel in, full panel colour; one pixel out, none of it, as at full scale.
  const float scale = static_cast<float>(width_) / 1080.f;
  const int edge = static_cast<int>(101.f * scale + 0.5f);
  const int row = static_cast<int>(350.f * scale);
  for (const Image* image : {&full, &half}) {
    EXPECT_TRUE(near(image->atScreen(edge + 1, row), panel, 8));
    EXPECT_TRUE(near(image->atScreen(edge - 2, row), f.clearColor, 8));
  }
}

// A frame laid out for twice the drawable's size is stretched over the drawable: what sits at
// the middle of the frame's screen lands in the middle of the drawable.
TEST_F(RendererGl, AFrameIsStretchedOverTheDrawableWhenAskedTo) {
  RendererConfig config;
  config.fitToDrawable = true;
  ASSERT_TRUE(init(config));
  RenderFrame f = frame();
  f.screenWidth = width_ * 2;
  f.screenHeight = height_ * 2;
  OverlayRect r;
  r.rect = {440.f, 860.f, 200.f, 200.f};  // the middle of the 1080 x 1920 reference screen
  r.color = {0.f, 0.f, 0.f, 1.f};
  f.overlay = {r};
  Image image = draw(f);
  ASSERT_EQ(image.width, width_);
  EXPECT_TRUE(near(image.atScreen(width_ / 2, height_ / 2), r.color, 3));
  EXPECT_TRUE(near(image.atScreen(width_ / 4, height_ / 2), f.clearColor, 3));
}

// After its context's objects are gone the renderer draws nothing; made again, it draws the
// same picture as before.
TEST_F(RendererGl, ARendererMadeAgainAfterItsObjectsWereLostDrawsAsBefore) {
  RenderFrame f = frame();
  f.meshes = {box({0.f, 2.f, 110.f}, {3.f, 3.f, 1.f}, {0.9f, 0.9f, 0.1f, 1.f})};
  const Image before = draw(f);
  renderer_->contextLost();
  renderer_->draw(f);
  EXPECT_EQ(renderer_->lastStats().drawCalls, 0) << "nothing is drawn without a context";
  ASSERT_TRUE(init({}));
  const Image after = draw(f);
  ASSERT_EQ(after.rgba.size(), before.rgba.size());
  EXPECT_EQ(after.rgba, before.rgba);
}

}  // namespace
