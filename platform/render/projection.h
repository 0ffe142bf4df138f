// World points to screen pixels through a camera of the frame description.
//
// The result's x and y are pixels from the bottom-left corner of a screen of the given size;
// z is the point's distance in front of the camera along its view direction (negative behind
// it). Points behind the camera still get x and y (mirrored, as the maths gives them): it is
// the caller's choice to skip them.
#pragma once

#include "platform/math/vec.h"
#include "platform/render/render_frame.h"

namespace engine::render {

[[nodiscard]] Vec3 projectToScreen(const Camera& camera, int screenWidth, int screenHeight, Vec3 world);
// Depth along the view direction only; cheaper, for sorting.
[[nodiscard]] float viewDepth(const Camera& camera, Vec3 world);

}  // namespace engine::render
