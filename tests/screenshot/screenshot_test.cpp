// Draws the sample frame with the real OpenGL ES renderer and checks what came out: the
// picture is not blank, the overlay button has its colour where it must be, the labels are
// there with their outline, the 3D scene shows the track and the player. Needs a display
// (CTest runs it under xvfb-run). The pictures are kept in <build>/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/render/canvas_scaling.h"
#include "platform/render/projection.h"
#include "pixel_near.h"
#include "png_file.h"
#include "render_sample.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using engine::render::CanvasScaling;
using engine::render::Image;

using sample::near;

class SampleScreenshot : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    auto [width, height] = GetParam();
    shot_ = sample::renderSample(width, height, false, PLUMVANE_FONT_ATLAS_FILE);
    ASSERT_TRUE(shot_.ok) << shot_.error;
    std::filesystem::path dir = std::filesystem::path(PLUMVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    std::string name = "sample_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    EXPECT_TRUE(sample::writePng((dir / name).string(), shot_.image));
  }

  Vec2 project(Vec3 world) const {
    const auto& f = shot_.scene.frame;
    Vec3 s = engine::render::projectToScreen(f.camera, f.screenWidth, f.screenHeight, world);
    return {s.x, s.y};
  }
  Image::Pixel at(Vec2 p) const { return shot_.image.atScreen(static_cast<int>(p.x), static_cast<int>(p.y)); }

  sample::SampleShot shot_;
};

TEST_P(SampleScreenshot, DrawsEverythingWithoutErrors) {
  EXPECT_EQ(shot_.stats.backendError, 0u);
  EXPECT_EQ(shot_.image.width, GetParam().first);
  EXPECT_EQ(shot_.image.height, GetParam().second);
  EXPECT_EQ(shot_.stats.labels, 5);
  EXPECT_GT(shot_.stats.glyphs, 50);
  EXPECT_GT(shot_.stats.transparent, 0);
  // A rich picture, not a cleared screen: many distinct colours (at 5 bits per channel).
  std::set<int> colours;
  for (std::size_t i = 0; i < shot_.image.rgba.size(); i += 4)
    colours.insert((shot_.image.rgba[i] >> 3) << 10 | (shot_.image.rgba[i + 1] >> 3) << 5 | (shot_.image.rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 300u);
}

TEST_P(SampleScreenshot, ButtonHasItsColourWhereTheCanvasPutsIt) {
  const auto& scene = shot_.scene;
  CanvasScaling canvas = CanvasScaling::fit(scene.frame.screenWidth, scene.frame.screenHeight);
  const auto& r = scene.buttonRect;
  // Inside the fill, clear of the outline, the rounded corners and the text.
  Vec2 inside = canvas.toScreen({r.x + 40.f, r.y + r.height * 0.5f}, scene.buttonAnchor);
  EXPECT_TRUE(near(at(inside), scene.buttonColor, 2));
  // Just outside the button there is the scene, not the button.
  Vec2 outside = canvas.toScreen({r.x - 30.f, r.y + r.height * 0.5f}, scene.buttonAnchor);
  EXPECT_FALSE(near(at(outside), scene.buttonColor, 40));
}

TEST_P(SampleScreenshot, LabelShowsOutlinedTextOverItsPoint) {
  const auto& scene = shot_.scene;
  Vec2 centre = project(scene.labelPoint);
  float scale = CanvasScaling::fit(scene.frame.screenWidth, scene.frame.screenHeight).scale;
  int fill = 0, outline = 0;
  int halfW = static_cast<int>(90.f * scale), halfH = static_cast<int>(30.f * scale);
  for (int y = -halfH; y <= halfH; ++y)
    for (int x = -halfW; x <= halfW; ++x) {
      Image::Pixel p = shot_.image.atScreen(static_cast<int>(centre.x) + x, static_cast<int>(centre.y) + y);
      if (near(p, scene.labelColor, 12)) ++fill;
      if (p.r < 60 && p.g < 60 && p.b < 90) ++outline;
    }
  int area = (2 * halfW + 1) * (2 * halfH + 1);
  EXPECT_GT(fill, area / 20) << "too few text pixels around the label point";
  EXPECT_GT(outline, area / 30) << "too few outline pixels around the label point";
}

TEST_P(SampleScreenshot, SceneShowsSkyTrackAndPlayer) {
  const auto& scene = shot_.scene;
  const auto& f = scene.frame;
  // Straight up at the top centre there is sky (clear colour and fog colour are the same).
  EXPECT_TRUE(near(shot_.image.atScreen(f.screenWidth / 2, f.screenHeight - 3), f.clearColor, 2));
  // The track's top faces are lit and warm: culled or inside-out faces would show the water.
  Image::Pixel track = at(project(scene.trackPoint));
  EXPECT_GT(track.r, 200);
  EXPECT_GT(track.r, track.b + 40);
  // The player is blue at the middle of its body.
  Image::Pixel player = at(project({0.f, 0.6f, 2.5f}));
  EXPECT_GT(player.b, player.r + 60);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, SampleScreenshot,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{600, 1300}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& param) {
                           return std::to_string(param.param.first) + "x" + std::to_string(param.param.second);
                         });

}  // namespace
