#include "platform/register.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace engine {

void registerPlatformComponents(ComponentRegistry& registry) { (void)registry; }

void installPlatformSystems(Engine& engine) { (void)engine; }

}  // namespace engine
