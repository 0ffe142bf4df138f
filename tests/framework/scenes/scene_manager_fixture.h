// A boot scene with a scene manager and its popup shield, plus probe scenes to open.
#pragma once

#include "framework/scenes/scene_manager.h"
#include "framework/scenes/scene_shield.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "tests/framework/core/frame_fixture.h"
#include "tests/framework/scenes/scene_probes.h"

namespace frame_test {

// Boots a manager on demand: SetUp only defines the "Boot" scene, so a test can load other scenes
// before boot() and have the manager adopt them.
class SceneManagerFixture : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // The journal is shared by all probes and outlives a single test, so it is cleared on both
    // sides to keep entries from leaking into the next one.
    journal().clear();
    defineScene("Boot", [](engine::Engine& e, engine::SceneHandle s) {
      engine::Object& root = e.createObject("SceneManager", s);
      engine::Object& shieldObject = e.createObject("PopupShield", root.transform());
      shieldObject.setActive(false);
      auto& image = shieldObject.add<engine::ui::Image>();
      auto& shield = shieldObject.add<Plumvane::SceneShield>();
      shield.image = &image;
      root.add<Plumvane::SceneManager>().popupShield = &shield;
    });
  }
  void TearDown() override {
    journal().clear();
    FrameFixture::TearDown();
  }

  void boot() { loadNow("Boot"); }
  // Dereferences the instance unchecked: valid only after a boot scene is loaded and before the
  // engine quits.
  Plumvane::SceneManager& manager() { return *Plumvane::SceneManager::Instance(); }
  engine::Object& shieldObject() { return manager().popupShield->object(); }

  // Defines the "Gameplay" engine scene (the one scene the catalogue can load) with a probe.
  void defineGameplay(ProbeOptions o = {}) { defineProbe("Gameplay", o); }
  void defineProbe(const std::string& name, ProbeOptions o = {}) {
    defineScene(name, [name, o](engine::Engine& e, engine::SceneHandle s) { buildProbe(e, s, name, o); });
  }

  // Names outside the catalogue all map to END, so this suits "Gameplay"; reach other probes by
  // position through visibleScene or visiblePopup. Null means either not registered or not a T.
  template <class T = ProbeScene>
  T* registered(const std::string& name) {
    auto* s = manager().GetLoadedScene(Plumvane::SceneManager::GetSceneID(name));
    return dynamic_cast<T*>(s);
  }
  ProbeScene* visibleScene(std::size_t i) {
    auto v = manager().VisibleScenes();
    return i < v.size() ? dynamic_cast<ProbeScene*>(v[i]) : nullptr;
  }
  ProbePopup* visiblePopup(std::size_t i) {
    auto v = manager().VisiblePopups();
    return i < v.size() ? dynamic_cast<ProbePopup*>(v[i]) : nullptr;
  }
  // True only for a direct child of `node`; a null on either side gives false instead of a crash.
  template <class T>
  static bool isUnder(T* sceneObject, engine::Transform* node) {
    return sceneObject && node && sceneObject->transform().parent() == node;
  }

  void pressBack() {
    engine::InputEvent key;
    key.kind = engine::InputEvent::Kind::Key;
    key.key = engine::Key::Escape;
    key.down = true;
    eng->input().inject(key);
    frames(1);
    // The release is injected without running a frame, so a press costs one frame and the release
    // is left for the next one the test runs.
    key.down = false;
    eng->input().inject(key);
  }
};

}  // namespace frame_test
