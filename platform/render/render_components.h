// The authored look of a scene: the components that content files put on objects so that the
// renderer has something to draw, and the one call that registers them.
//
//   MeshRenderer    one primitive mesh drawn at its object's world placement, in one colour
//   BlobShadow      a soft round shadow on the ground under its object
//   Light           the directional light; it shines along its object's forward axis
//   RenderSettings  ambient light, distance fog and the clear colour of the scene
//   Spin            turns its object and everything under it, as drawn (a saw blade with
//                   its teeth), without touching a transform
//
// They hold authored values only and do nothing in the frame: the draw step reads them
// (world_frame.h) on active objects with the component enabled. When several Lights or
// RenderSettings are shown, the first one in scene order wins; without a Light the frame's
// default sun is used, without RenderSettings the default ambient, no fog, and the main
// camera's background colour.
//
// A mesh name that is none of these is a content error: MeshRenderer logs it once, naming
// the object and the value, when it is created, and draws nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/render/render_frame.h"

namespace engine {

class ComponentRegistry;

namespace render {
// "box", "sphere", "capsule", "cylinder", "plane", "quad", and the shaped meshes "lowsphere",
// "lowcapsule", "lowcylinder", "cone" (any case); none for another name.
[[nodiscard]] std::optional<MeshKind> meshKindFromName(std::string_view name);
}  // namespace render

// The components live in namespace engine, beside Camera, so that their names do not clash
// with the frame description's plain structs (render::BlobShadow, render::Camera).

class MeshRenderer : public Component {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  std::string mesh = "box";
  Color color = Color::white();  // alpha below 1 draws it transparent, sorted back to front
  bool unlit = false;
  bool doubleSided = false;
  // How the animator's procedural pose moves this mesh (pose.h): "" moves with the body,
  // "glove" also punches forward in attacks, "none" is left where it is authored.
  std::string pose;
  // Degrees per second of game time about the mesh's own x, y and z axes: a spin that is
  // only drawn (a coin's turn, a saw blade's teeth). The object's transform is not touched.
  Vec3 spin{};

  static void declareFields(FieldList<MeshRenderer>& f) {
    f.add("mesh", &MeshRenderer::mesh);
    f.add("color", &MeshRenderer::color);
    f.add("unlit", &MeshRenderer::unlit);
    f.add("doubleSided", &MeshRenderer::doubleSided);
    f.add("pose", &MeshRenderer::pose);
    f.add("spin", &MeshRenderer::spin);
  }

  void onCreate() override;
  std::optional<render::MeshKind> kind() const { return render::meshKindFromName(mesh); }
};

class BlobShadow : public Component {
  ENGINE_COMPONENT(BlobShadow)

 public:
  float radius = 0.5f;      // world units, when the object stands on the ground
  float softness = 0.6f;    // share of the radius over which the edge fades, 0..1
  float darkness = 0.35f;   // alpha at the centre
  Color color{0.05f, 0.05f, 0.12f, 1.f};  // its alpha is ignored: darkness decides
  // World height of the ground the shadow lies on. An object above it (a jump) casts a
  // smaller, lighter shadow; one below it (a fall off the track) casts none.
  float groundHeight = 0.f;

  static void declareFields(FieldList<BlobShadow>& f) {
    f.add("radius", &BlobShadow::radius);
    f.add("softness", &BlobShadow::softness);
    f.add("darkness", &BlobShadow::darkness);
    f.add("color", &BlobShadow::color);
    f.add("groundHeight", &BlobShadow::groundHeight);
  }
};

class Light : public Component {
  ENGINE_COMPONENT(Light)

 public:
  Color color = Color::white();
  float intensity = 1.f;

  static void declareFields(FieldList<Light>& f) {
    f.add("color", &Light::color);
    f.add("intensity", &Light::intensity);
  }
};

class RenderSettings : public Component {
  ENGINE_COMPONENT(RenderSettings)

 public:
  Color skyAmbient{0.45f, 0.5f, 0.6f, 1.f};
  Color groundAmbient{0.3f, 0.28f, 0.25f, 1.f};
  bool fog = false;
  float fogStart = 30.f;
  float fogEnd = 120.f;
  Color fogColor = Color::white();
  Color clearColor{0.55f, 0.8f, 0.95f, 1.f};

  static void declareFields(FieldList<RenderSettings>& f) {
    f.add("skyAmbient", &RenderSettings::skyAmbient);
    f.add("groundAmbient", &RenderSettings::groundAmbient);
    f.add("fog", &RenderSettings::fog);
    f.add("fogStart", &RenderSettings::fogStart);
    f.add("fogEnd", &RenderSettings::fogEnd);
    f.add("fogColor", &RenderSettings::fogColor);
    f.add("clearColor", &RenderSettings::clearColor);
  }
};

class Spin : public Component {
  ENGINE_COMPONENT(Spin)

 public:
  // Degrees per second of game time about the object's own x, y and z axes.
  Vec3 speed{};

  static void declareFields(FieldList<Spin>& f) { f.add("speed", &Spin::speed); }
};

namespace render {
// "MeshRenderer", "BlobShadow", "Light", "RenderSettings", "Spin".
void registerRenderComponents(ComponentRegistry& registry);
}  // namespace render

}  // namespace engine
