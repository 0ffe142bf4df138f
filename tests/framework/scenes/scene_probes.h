// Scene objects for the scene manager's tests: they write what the manager asks of them to a
// journal, and can hold their entry or exit report back until the test releases it.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "framework/scenes/scene_base.h"
#include "framework/scenes/scene_manager.h"
#include "platform/core/engine.h"

namespace frame_test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

inline std::string describe(const std::any& data) {
  if (!data.has_value()) return "none";
  if (auto* i = std::any_cast<int>(&data)) return std::to_string(*i);
  return "?";
}

template <class Base>
class Probe : public Base {
 public:
  std::string label;
  bool holdIn = false;
  bool holdOut = false;

  void Init(const std::any& data) override { journal().push_back(label + ".Init(" + describe(data) + ")"); }
  void OnBackButtonPressed() override { journal().push_back(label + ".Back"); }
  void AnimateIn() override {
    journal().push_back(label + ".In");
    if (!holdIn) Base::AnimateIn();
  }
  void AnimateOut() override {
    journal().push_back(label + ".Out");
    if (!holdOut) Base::AnimateOut();
  }
  // The held reports, made now.
  void ReportIn() { Plumvane::SceneManager::Instance()->OnSceneAnimatedIn(this); }
  void ReportOut() { Plumvane::SceneManager::Instance()->OnSceneAnimatedOut(this); }
};

class ProbeScene : public Probe<Plumvane::Scene> {
  ENGINE_COMPONENT(ProbeScene)
};

class ProbePopup : public Probe<Plumvane::Popup> {
  ENGINE_COMPONENT(ProbePopup)
};

struct ProbeOptions {
  bool popup = false;
  bool aliveAfterClose = false;
  bool holdIn = false;
  bool holdOut = false;
};

// Builds an engine scene whose one root carries a probe labelled `label`.
inline void buildProbe(engine::Engine& e, engine::SceneHandle s, const std::string& label, ProbeOptions o = {}) {
  engine::Object& root = e.createObject(label + " root", s);
  auto apply = [&](auto& probe) {
    probe.label = label;
    probe.aliveAfterClose = o.aliveAfterClose;
    probe.holdIn = o.holdIn;
    probe.holdOut = o.holdOut;
  };
  if (o.popup)
    apply(root.add<ProbePopup>());
  else
    apply(root.add<ProbeScene>());
}

}  // namespace frame_test
