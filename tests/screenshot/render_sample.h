// Renders the sample scene in a fresh window and reads it back: the shared core of the
// screenshot program and its test.
#pragma once

#include <string>

#include "platform/render/renderer.h"
#include "sample_scene.h"

namespace sample {

struct SampleShot {
  bool ok = false;
  std::string error;
  SampleScene scene;
  engine::render::Image image;
  engine::render::RenderStats stats;
};

SampleShot renderSample(int width, int height, bool visible, const std::string& fontAtlasPath);

}  // namespace sample
