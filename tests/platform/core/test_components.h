// Small components for engine tests: they record what the engine calls, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace enginetest {

// The log is a function-local static inside an inline function, so every source file that includes
// this header shares one vector. Nothing here empties it; entries stay until a test clears them.
inline std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  std::string label = "r";
  int number = 0;
  engine::ObjectRef target;
  engine::Ref<Recorder> peer;
  std::vector<int> list;

  static void declareFields(engine::FieldList<Recorder>& f) {
    f.add("label", &Recorder::label);
    f.add("number", &Recorder::number);
    f.add("target", &Recorder::target);
    f.add("peer", &Recorder::peer);
    f.add("list", &Recorder::list);
  }

  void onCreate() override { note("create"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onLateUpdate() override { note("late"); }
  void onDestroy() override { note("destroy"); }
  void onPause(bool p) override { note(p ? "pause" : "resume"); }
  void onQuit() override { note("quit"); }

 private:
  void note(const char* what) {
    // The label and frame count are read at the moment of the call, so an entry looks like
    // "r:update@3". Renaming a component later leaves its earlier entries under the old label.
    calls().push_back(label + ":" + what + "@" + std::to_string(engine().time().frameCount));
  }
};

// Adds to the global registry, so the registration outlives the test that made it.
inline void registerTestComponents() { engine::ComponentRegistry::global().add<Recorder>(); }

constexpr double kFrame = 1.0 / 60.0;

}  // namespace enginetest
