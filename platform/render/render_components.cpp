/*
 * Turns authored mesh names into mesh kinds, reports an unusable name when its component is
 * created, and adds the scene's look components to a registry.
 */
#include "platform/render/render_components.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"

namespace engine::render {

std::optional<MeshKind> meshKindFromName(std::string_view name) {
  // The array's length is kMeshKindCount, so raising that count without adding a row leaves an
  // empty name paired with Box, and an empty mesh name would then match.
  static constexpr std::array<std::pair<std::string_view, MeshKind>, kMeshKindCount> kNames{{
      {"box", MeshKind::Box},
      {"sphere", MeshKind::Sphere},
      {"capsule", MeshKind::Capsule},
      {"cylinder", MeshKind::Cylinder},
      {"plane", MeshKind::Plane},
      {"quad", MeshKind::Quad},
      {"lowsphere", MeshKind::LowSphere},
      {"lowcapsule", MeshKind::LowCapsule},
      {"lowcylinder", MeshKind::LowCylinder},
      {"cone", MeshKind::Cone},
  }};
  for (const auto& [known, kind] : kNames) {
    if (known.size() != name.size()) continue;
    bool same = true;
    // Just the given name is folded, so the table has to stay lower case. The cast keeps tolower
    // defined for bytes above 127, which a signed char holds as negative.
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == known[i];
    if (same) return kind;
  }
  return std::nullopt;
}

}  // namespace engine::render

namespace engine {

void MeshRenderer::onCreate() {
  if (!kind())
    log::error("MeshRenderer on \"" + object().path() + "\": mesh \"" + mesh +
               "\" is none of box, sphere, capsule, cylinder, plane, quad, lowsphere, lowcapsule, lowcylinder, cone; it is not drawn");
}

void render::registerRenderComponents(ComponentRegistry& registry) {
  registry.add<engine::MeshRenderer>();
  registry.add<engine::BlobShadow>();
  registry.add<engine::Light>();
  registry.add<engine::RenderSettings>();
  registry.add<engine::Spin>();
}

}  // namespace engine
