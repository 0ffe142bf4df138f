// Registers the framework's component types with their content names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Plumvane {

void registerFrameworkComponents(engine::ComponentRegistry& registry);

}  // namespace Plumvane
