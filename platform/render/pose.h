// Procedural poses: how the animator's current clip moves what is drawn, without any
// animation data.
//
// The draw step (world_frame.h) asks for the pose of the clip an Animator plays, at the
// state's time, and applies it to the meshes of the animator's object and its descendants as
// an extra placement in the object's own space (about its origin, which for characters is at
// the feet). Nothing here writes a transform: poses are drawn, never simulated, so the game and
// its trace are the same with or without a renderer.
//
// Character clips (matched by name, any case, '_' ' ' and '-' ignored):
//   idle          slow breathing            walk       small bob and sway
//   run           quick bob, lean forward   jump       a hop with a tuck
//   attack        lunge; the glove punches  attackboss a bigger double punch
//   prepareattack crouch and wind up        die        falls over backwards and stays
//   win           little hops
// Interface clips, for labels and images on canvases:
//   lvup          pops up, rises and fades out; holds invisible at its end
//   hidden        invisible
//   pulse         a gentle beat of the scale
// Any other clip poses nothing (the identity).
#pragma once

#include <string_view>

#include "platform/math/vec.h"

namespace engine::render {

struct ClipTime {
  float seconds = 0.f;     // into the current loop
  float normalized = 0.f;  // seconds / length: 0..1 within a loop (a held clip stays at 1)
  float length = 1.f;
  int loops = 0;           // loops completed
  bool looping = false;
};

// A placement in the posed object's own space: scale, then rotation (Euler degrees, applied
// z, x, y), then offset. `punch` moves "glove" meshes along the object's forward axis, in the
// object's own units.
struct BodyPose {
  Vec3 offset{};
  Vec3 eulerDegrees{};
  Vec3 scale = Vec3::one();
  float punch = 0.f;
  bool operator==(const BodyPose&) const = default;
  bool isIdentity() const { return *this == BodyPose{}; }
};

// A change of a canvas element: moved by `offset` (its own local units, up is +y), scaled
// about its centre, and its colour's alpha multiplied.
struct InterfacePose {
  Vec2 offset{};
  float scale = 1.f;
  float alpha = 1.f;
  bool operator==(const InterfacePose&) const = default;
  bool isIdentity() const { return *this == InterfacePose{}; }
};

enum class ClipKind { None, Idle, Walk, Run, Jump, Attack, AttackBoss, PrepareAttack, Die, Win, LvUp, Hidden, Pulse };

[[nodiscard]] ClipKind clipKindFromName(std::string_view clip);
[[nodiscard]] BodyPose bodyPose(ClipKind clip, const ClipTime& time);
[[nodiscard]] InterfacePose interfacePose(ClipKind clip, const ClipTime& time);
// How far any body pose of any clip at any time can move what it poses: its offset's length,
// its largest scale and its punch's length are at most these (the draw step's culling bounds
// a posed subtree by them without knowing the clip or the time).
struct BodyPoseLimits {
  float offset = 0.f;
  float scale = 1.f;
  float punch = 0.f;
};
[[nodiscard]] constexpr BodyPoseLimits bodyPoseLimits() { return {.offset = 1.3f, .scale = 1.07f, .punch = 1.3f}; }
// True for the clips that pose canvas elements rather than bodies.
[[nodiscard]] bool isInterfaceClip(ClipKind clip);

}  // namespace engine::render
