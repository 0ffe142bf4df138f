// The draw step's first half: reads the loaded scenes and fills a RenderFrame from them.
//
// Pure C++ over the engine's objects, with no graphics API, so headless tests can check what
// a frame would draw. Called once per frame at the draw step (render_system.h). It only reads
// the scene; the one thing it sets off is the user interface's own layout, which every layout
// query runs anyway, so drawing or not drawing changes nothing in a run or its trace.
//
// What it takes, from objects active in their hierarchy and not marked for destruction:
//   camera      the main camera (Camera::main(): its transform, which the camera brain wrote in
//               the late step); without one the frame looks from the origin along +z
//   light       the first enabled Light (its forward axis), else the frame's default sun
//   settings    the first enabled RenderSettings: ambient, fog, clear colour; else the main
//               camera's background colour and no fog
//   meshes      every enabled MeshRenderer with a known mesh, at its object's world placement,
//               posed by the nearest Animator on the object or its ancestors (pose.h) and turned
//               by its own `spin`
//   shadows     every enabled BlobShadow, under its object's posed position
//   particles   the live particles of every enabled ParticleSystem
//   overlay     every shown graphic of the user interface (ui::shownGraphics): world-space
//               canvases first, far ones before near ones, then the screen overlays in their
//               sorting order; inside a canvas in hierarchy order. Images become filled shapes
//               by their sprite ("" rectangle, "circle", "rounded", "icon:loading", other icons
//               round), texts are laid out in their rectangles; a canvas element with an
//               Animator on it or an ancestor playing an interface clip is posed too (the "+N"
//               pop). Items behind the camera are left out.
// Culling: meshes and shadows wholly outside what the camera sees are left out
// (view_volume.h: the frustum, and past the fog's end when the fog is on), so a frame of a long
// level holds its stretch in front of the camera only; with a SceneCulling kept across frames
// the subtrees that would be culled whole are not even walked. World-space canvases (the labels over
// characters) whose origin lies past the fog's end are left out with the things they label,
// before the user interface lays them out; with a SceneCulling the list of canvases is kept
// while the engine's structure version stands, so a level of thousands of labels is not
// searched for them every frame.
// Sizes: the frame's screen is engine::Screen's size unless the options give one; it must be
// the size the cameras and the layout use, or the overlay drifts from the touch areas.
#pragma once

#include "platform/render/render_frame.h"

namespace engine {
class Engine;
}

namespace engine::render {

struct WorldFrameOptions {
  int screenWidth = 0;  // 0: engine::Screen::width()
  int screenHeight = 0;
};

class SceneCulling;

// Clears the frame's lists and fills them; `engine` must be the current engine.
void buildWorldFrame(const Engine& engine, RenderFrame& frame, const WorldFrameOptions& options = {});
// The same frame, for a caller that draws every frame: `culling` keeps, from one frame to the
// next, where the children of wide objects are (scene_culling.h), so those the camera cannot
// see are not walked at all.
void buildWorldFrame(const Engine& engine, RenderFrame& frame, const WorldFrameOptions& options, SceneCulling& culling);

// The look of a user-interface text, which carries no effect of its own: light texts get a
// dark outline and a soft drop shadow scaled to their size, dark texts none.
[[nodiscard]] TextEffect interfaceTextEffect(Color color, float pixelSize);

}  // namespace engine::render
