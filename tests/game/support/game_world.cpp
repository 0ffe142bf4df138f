/*
 * Builds an engine for tests and keeps what it reports in memory. The constructor registers
 * components, installs the systems and sets the content roots before the catalogue is loaded, then
 * hooks the log, the trace and the scene builder. Loading a scene by name goes through that
 * builder, which looks among the texts given to loadText before it turns to the content files.
 * Injected input waits in the engine until a frame is stepped, and the query methods search the
 * lines gathered so far. The log capture and the stderr switch are process-wide, so the destructor
 * puts them back.
 */
#include "tests/game/support/game_world.h"

#include <gtest/gtest.h>

#include "game/register.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/core/registry.h"
#include "platform/register.h"

namespace gametest {

GameWorld::GameWorld() {
  // The registry is shared by the whole process, so this registration runs again for every world a
  // test creates.
  engine::ComponentRegistry& registry = engine::ComponentRegistry::global();
  engine::registerPlatformComponents(registry);
  Game::registerGameComponents(registry);
  engine::installPlatformSystems(engine_);
  engine::content::setRoots({std::string(PLUMVANE_SOURCE_DIR) + "/content", std::string(PLUMVANE_SOURCE_DIR) + "/tests/e2e/data"});
  std::string error;
  if (!engine::content::loadCatalogue(engine_, "scenes/catalogue.json", &error)) ADD_FAILURE() << error;
  engine::log::setStderrEnabled(false);
  // The capture that was active before is kept, so that the destructor can hand the log back to
  // it.
  previousCapture_ = engine::log::setCapture([this](engine::LogLevel level, const std::string& text) {
    log_.push_back(text);
    // An error goes into both lists, so countLogged() counts it too.
    if (level == engine::LogLevel::Error) errors_.push_back(text);
  });
  engine_.trace().setListener([this](const std::string& line) { trace_.push_back(nlohmann::json::parse(line)); });
  engine_.setSceneBuilder([this](engine::Engine& e, const std::string& file, engine::SceneHandle into, std::string* err) {
    // A registered text wins over a content file of the same name.
    if (auto it = texts_.find(file); it != texts_.end()) return engine::content::buildSceneText(e, it->second, file, into, err);
    return engine::content::buildSceneFile(e, file, into, err);
  });
}

GameWorld::~GameWorld() {
  // The engine outlives these members and still writes while it tears down.
  engine_.trace().setListener(nullptr);
  engine::log::setCapture(std::move(previousCapture_));
  engine::log::setStderrEnabled(true);
}

void GameWorld::loadText(const std::string& sceneJson, const std::string& name) {
  // Loading again under the same name replaces the earlier text.
  texts_[name] = sceneJson;
  std::string error;
  if (!engine_.loadSceneNow(name, &error)) ADD_FAILURE() << "scene did not load: " << error;
}

bool GameWorld::loadContent(const std::string& sceneName, std::string* error) { return engine_.loadSceneNow(sceneName, error); }

bool GameWorld::runUntil(const std::function<bool()>& done, int limit) {
  // The frame comes before the check, so at least one frame runs even if the condition already
  // holds; with a limit of 0 nothing runs and the result is false.
  for (int i = 0; i < limit; ++i) {
    frame();
    if (done()) return true;
  }
  return false;
}

void GameWorld::touch(engine::TouchPhase phase, float x, float y, int finger) {
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::Touch;
  e.fingerId = finger;
  e.phase = phase;
  e.position = {x, y};
  engine_.input().inject(e);
}

void GameWorld::pointer(bool down, float x, float y) {
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::Pointer;
  e.down = down;
  e.position = {x, y};
  engine_.input().inject(e);
}

void GameWorld::key(engine::Key k, bool down) {
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::Key;
  e.key = k;
  e.down = down;
  engine_.input().inject(e);
}

std::vector<nlohmann::json> GameWorld::trace(const std::string& kind) const {
  std::vector<nlohmann::json> out;
  for (const auto& line : trace_)
    if (line.value("ev", "") == kind) out.push_back(line);
  return out;
}

std::vector<std::pair<std::uint64_t, std::string>> GameWorld::triggersOf(const std::string& objPath) const {
  std::vector<std::pair<std::uint64_t, std::string>> out;
  for (const auto& line : trace_)
    if (line.value("ev", "") == "trigger" && line.value("obj", "") == objPath)
      out.emplace_back(line["f"].get<std::uint64_t>(), line["name"].get<std::string>());
  return out;
}

bool GameWorld::logged(const std::string& text) const { return countLogged(text) > 0; }

int GameWorld::countLogged(const std::string& text) const {
  int n = 0;
  // Only whole lines count: text that is merely part of a line is not a match.
  for (const auto& l : log_) n += l == text ? 1 : 0;
  return n;
}

std::vector<std::string> GameWorld::errors() const { return errors_; }

}  // namespace gametest
