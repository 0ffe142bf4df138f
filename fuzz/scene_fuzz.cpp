// The scene and template loader with every component type of the game, and frames run on
// what it built. The first byte chooses: even, the rest is a scene file; odd, it is a template
// file that a small scene makes two copies of. Either the file builds (then the scene runs for
// a few frames) or the load fails with an error naming the file; nothing may crash.
#include <cstdint>
#include <string>

#include "framework/core/new_run.h"
#include "framework/register.h"
#include "fuzz/fuzz_support.h"
#include "game/register.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/register.h"
#include "platform/storage/data_folder.h"
#include "platform/services/executor.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/text_file.h"

namespace {

constexpr const char* kSceneFile = "fuzz-scene.json";
constexpr const char* kTemplateFile = "fuzz/template.json";
constexpr int kFrames = 20;

void setUpOnce() {
  static const bool done = [] {
    fuzz::quietLog();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::global();
    engine::registerPlatformComponents(registry);
    Plumvane::registerFrameworkComponents(registry);
    Game::registerGameComponents(registry);
    // The scratch folder first (it holds the template under test), then the game's content.
    std::string error;
    if (!engine::makeFolders(fuzz::scratchFolder() + "/fuzz", &error) ||
        !engine::makeFolders(fuzz::scratchFolder() + "/data", &error))
      fuzz::broken("cannot make the scratch folders");
    engine::content::setRoots({fuzz::scratchFolder(), PLUMVANE_FUZZ_CONTENT_DIR, PLUMVANE_FUZZ_GENERATED_DIR});
    engine::DataFolder::setCurrent(fuzz::scratchFolder() + "/data");
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUpOnce();
  if (size == 0) return 0;
  const bool asTemplate = (data[0] & 1) != 0;
  const std::string body = fuzz::text(data + 1, size - 1);
  std::string scene = body;
  if (asTemplate) {
    fuzz::writeFile(fuzz::scratchFolder() + "/" + kTemplateFile, body);
    scene = std::string(R"({"objects":[{"name":"A","instance":")") + kTemplateFile + R"("},{"name":"B","instance":")" +
            kTemplateFile + R"(","position":[1,0,2]}]})";
  }

  Plumvane::ResetFrameworkForNewRun();
  engine::KeyValueStore::resetShared();
  {
    engine::Engine engine;
    engine::installPlatformSystems(engine);
    std::string error;
    if (!engine::content::loadCatalogue(engine, "scenes/catalogue.json", &error)) fuzz::broken("no catalogue");
    engine.setSceneBuilder([&scene](engine::Engine& e, const std::string& file, engine::SceneHandle into, std::string* err) {
      if (file == kSceneFile) return engine::content::buildSceneText(e, scene, file, into, err);
      return engine::content::buildSceneFile(e, file, into, err);
    });
    if (engine.loadSceneNow(kSceneFile, &error)) {
      for (int i = 0; i < kFrames; ++i) {
        engine::services::Executor::global().waitIdle();  // as every front-end does before a frame
        engine.frame(1.0 / 60.0);
      }
    } else {
      FUZZ_CHECK(!error.empty());
    }
    engine::services::Executor::global().waitIdle();
  }
  return 0;
}
