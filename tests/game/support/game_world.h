// A small world for game tests: an engine with the platform's and the game's components, the
// platform's systems, the content folder, and capture of the trace and the log.
//
// Scenes come from JSON text (registered under a file name and loaded like a scene file) or
// from the content folder. Frames step at 1/60 s. Trace lines are kept parsed, so tests can ask
// for the lines of one kind; log lines are kept as text.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace gametest {

inline constexpr double kFrame = 1.0 / 60.0;

class GameWorld {
 public:
  GameWorld();
  ~GameWorld();

  engine::Engine& engine() { return engine_; }

  // Loads a scene from text now (creation handlers run); fails the test on a content error.
  void loadText(const std::string& sceneJson, const std::string& name = "test.json");
  // Loads a scene from the content folder (e.g. "Gameplay" through the catalogue).
  [[nodiscard]] bool loadContent(const std::string& sceneName, std::string* error);

  void frame() { engine_.frame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Steps until `done` holds (checked after each frame) or `limit` frames passed; returns
  // whether it held.
  bool runUntil(const std::function<bool()>& done, int limit);

  // Input for the next frame.
  void touch(engine::TouchPhase phase, float x, float y, int finger = 0);
  void pointer(bool down, float x, float y);
  void key(engine::Key key, bool down);

  engine::Object* find(const std::string& name) const { return engine_.findByName(name); }

  // Parsed trace lines, all of them or of one kind.
  const std::vector<nlohmann::json>& traceLines() const { return trace_; }
  std::vector<nlohmann::json> trace(const std::string& kind) const;
  // Trigger lines ("trigger" kind) of one object path, as (frame, name).
  std::vector<std::pair<std::uint64_t, std::string>> triggersOf(const std::string& objPath) const;
  void clearTrace() { trace_.clear(); }

  const std::vector<std::string>& logLines() const { return log_; }
  bool logged(const std::string& text) const;
  int countLogged(const std::string& text) const;
  std::vector<std::string> errors() const;

 private:
  engine::Engine engine_;
  std::map<std::string, std::string> texts_;
  std::vector<nlohmann::json> trace_;
  std::vector<std::string> log_;
  std::vector<std::string> errors_;
  engine::log::Capture previousCapture_;
};

}  // namespace gametest
