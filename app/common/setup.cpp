#include "app/common/setup.h"

#include "platform/core/registry.h"
#include "platform/register.h"

namespace app {

std::vector<std::string> defaultContentRoots() {
  return {PLUMVANE_DEFAULT_CONTENT_DIR, PLUMVANE_DEFAULT_GENERATED_DIR};
}

bool configureServices(engine::Engine& engine, const RunOptions& options, std::string* error) {
  (void)engine;
  (void)options;
  (void)error;
  return true;
}

void registerAllComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::global();
  engine::registerPlatformComponents(registry);
}

void installSystems(engine::Engine& engine, const RunOptions& options) {
  (void)options;
  engine::installPlatformSystems(engine);
}

std::unique_ptr<engine::InputSource> makeAutoplaySource(engine::Engine& engine) {
  (void)engine;
  return nullptr;
}

void beforeFrame(engine::Engine& engine) { (void)engine; }

GameOutcome currentOutcome(engine::Engine& engine) {
  (void)engine;
  return {};
}

int finishedGames(engine::Engine& engine) {
  (void)engine;
  return 0;
}

void shutdownServices(engine::Engine& engine) { (void)engine; }

}  // namespace app
