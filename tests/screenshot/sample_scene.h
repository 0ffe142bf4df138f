// A sample frame of the runner, drawn by the screenshot program and checked by its test:
// a track of boxes along +z, the player (a capsule with a sphere for a glove), enemies with
// their "Lv." labels, a saw, coins with sparkles, a glass gate, a boss far ahead, and the
// overlay with the coin counter and a button. Also says where some of it must land, so the
// test can look at those pixels.
#pragma once

#include "platform/math/color.h"
#include "platform/render/render_frame.h"

namespace sample {

struct SampleScene {
  engine::render::RenderFrame frame;
  // The play button: its rect in reference pixels, anchor and fill colour.
  engine::render::Rect buttonRect;
  engine::Vec2 buttonAnchor;
  engine::Color buttonColor;
  // The first enemy's label: where it hovers in the world, its text colour.
  engine::Vec3 labelPoint;
  engine::Color labelColor;
  // A point on the track right in front of the player, and the track's colour there.
  engine::Vec3 trackPoint;
  engine::Color trackColor;
};

SampleScene makeSampleScene(int screenWidth, int screenHeight);

}  // namespace sample
