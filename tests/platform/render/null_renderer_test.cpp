#include <gtest/gtest.h>

#include "platform/render/renderer.h"

namespace engine::render {
namespace {

TEST(NullRenderer, CountsWhatAFrameAskedForAndReadsNothing) {
  auto renderer = createNullRenderer();
  ASSERT_TRUE(renderer->init({.fontAtlasPath = "/nowhere/it/is/not/read.pvfont"}));
  RenderFrame f;
  f.camera.projection = Mat4::perspective(60.f, 1080.f / 1920.f, 0.3f, 100.f);
  f.meshes.resize(3);
  f.meshes[1].color.a = 0.5f;
  f.labels = {{.text = "Lv.1", .position = {0, 0, 5}}, {.text = "Lv.2", .position = {0, 0, -5}}};
  f.overlay.push_back(OverlayRect{});
  renderer->draw(f);
  RenderStats s = renderer->lastStats();
  EXPECT_EQ(s.meshes, 3);
  EXPECT_EQ(s.transparent, 1);
  EXPECT_EQ(s.labels, 1);  // the one behind the camera is not drawn
  EXPECT_EQ(s.overlayItems, 1);
  EXPECT_TRUE(renderer->readPixels().empty());
}

TEST(Image, ReadsPixelsFromTheBottomLeft) {
  Image image{.width = 2, .height = 2, .rgba = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}};
  // Rows are stored top first: the bottom row is the second one.
  EXPECT_EQ(image.atScreen(0, 0), (Image::Pixel{3, 3, 3, 3}));
  EXPECT_EQ(image.atScreen(1, 1), (Image::Pixel{2, 2, 2, 2}));
  EXPECT_EQ(image.atScreen(2, 0), (Image::Pixel{0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine::render
