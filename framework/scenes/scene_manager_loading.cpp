// The scene manager's second half: creation and adoption, loading a scene object, placing it for
// the action in progress, consuming closed objects, the animation reports and the splash.
#include <algorithm>

#include "framework/scenes/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/event_system.h"

namespace Plumvane {

// ---------------------------------------------------------------- creation

void SceneManager::onCreate() {
  _visibleScenes.reserve(4);
  _visiblePopups.reserve(4);
  _scenes.reserve(10);

  engine::Ref<SceneManager> self(this);
  engine().addSceneLoadedListener([self](const engine::Scene& scene) {
    if (SceneManager* manager = self.get(); manager && !manager->_retired) manager->OnSceneLoaded(scene, engine::LoadMode::Additive);
  });

  _pool = &engine().createObject("pool", transform());
  _sceneNode = &engine().createObject("scenes", transform());
  _popupNode = &engine().createObject("popups", transform());

  // A manager made on demand before this one already holds what was loaded before us.
  if (!IsShuttingDown() && !MadeOnDemand())
    if (SceneManager* earlier = Instance(); earlier && earlier != this && earlier->MadeOnDemand()) TakeOver(*earlier);

  // The scenes present now, taken before adopting changes anything.
  std::vector<engine::SceneHandle> loaded;
  for (std::size_t i = 0; i < engine().loadedSceneCount(); ++i)
    if (const engine::Scene* s = engine().loadedSceneAt(i)) loaded.push_back(s->handle);
  for (engine::SceneHandle handle : loaded)
    if (const engine::Scene* s = engine().scene(handle)) Adopt(*s);
  BringEventSystemIfNone();
}

void SceneManager::TakeOver(SceneManager& earlier) {
  for (auto& [name, ref] : earlier._scenes) {
    SceneBase* scene = ref.get();
    if (!scene || _scenes.count(name)) continue;
    _scenes[name] = scene;
    const engine::Transform* was = scene->transform().parent();
    engine::Transform* parent = was == earlier.SceneNode() ? SceneNode() : was == earlier.PopupNode() ? PopupNode() : Pool();
    scene->transform().setParent(parent, false);
  }
  for (auto& ref : earlier._visibleScenes) _visibleScenes.push_back(ref);
  for (auto& ref : earlier._visiblePopups) _visiblePopups.push_back(ref);
  // Its requests go on here, in their order, the one in progress first.
  if (earlier._action) {
    _action = std::move(earlier._action);
    _awaitedScene = std::move(earlier._awaitedScene);
    _awaitedLoad = earlier._awaitedLoad;
  }
  while (!earlier._actions.empty()) {
    _actions.push_back(std::move(earlier._actions.front()));
    earlier._actions.pop_front();
  }
  earlier._scenes.clear();
  earlier._visibleScenes.clear();
  earlier._visiblePopups.clear();
  earlier._awaitedLoad = {};
  earlier._retired = true;
  earlier.setEnabled(false);
  if (engine::Object* events = earlier._ownEventSystem.get()) {
    // Off at once: until the end of the frame it would still deliver clicks beside ours.
    if (auto* system = events->get<engine::ui::EventSystem>()) system->setEnabled(false);
    engine().destroy(*events);
  }
  HandOverTo(*this);
  if (!_visibleScenes.empty())
    if (SceneShield* shield = popupShield.get()) shield->transform().setSiblingIndex(SceneNode()->siblingIndex());
  // The level scene asked for the splash to go when it was made; this manager has the splash.
  if (earlier._splashHideAsked) HideSplash();
}

bool SceneManager::MadeOnDemand() const { return !loadingScreen && !popupShield && !loadingShield; }

void SceneManager::BringEventSystemIfNone() {
  // Only a manager made on demand: there is no boot scene, and with it no event system; the
  // level's buttons (the start screen's settings) still need one.
  if (!MadeOnDemand() || engine::ui::EventSystem::current()) return;
  engine::Object& holder = engine().createObject("EventSystem", transform());
  holder.add<engine::ui::EventSystem>();
  _ownEventSystem = &holder;
}

void SceneManager::Adopt(const engine::Scene& scene) {
  SceneBase* found = SceneObjectOf(scene);
  if (!found) return;
  if (Registered(scene.name)) {
    engine::log::warning("SceneManager: the scene '" + scene.name + "' is registered already; its second copy is left alone");
    return;
  }
  found->SetID(GetSceneID(scene.name));
  found->object().setName(scene.name);
  _scenes[scene.name] = found;
  engine::Transform* parent;
  if (auto* asScene = dynamic_cast<Scene*>(found)) {
    _visibleScenes.emplace_back(asScene);
    parent = SceneNode();
  } else {
    // Anything that is not a full-screen scene goes with the popups.
    if (auto* asPopup = dynamic_cast<Popup*>(found)) _visiblePopups.emplace_back(asPopup);
    parent = PopupNode();
  }
  found->transform().setParent(parent, false);
  // The boot scene holds the manager itself and is never unloaded.
  if (scene.handle != object().scene()) engine().unloadSceneAsync(scene.name);
  if (SceneShield* shield = popupShield.get()) shield->transform().setSiblingIndex(SceneNode()->siblingIndex());
}

// ---------------------------------------------------------------- lookups

SceneID SceneManager::GetSceneID(const std::string& sceneName) {
  const auto& names = SceneNames::ScenesNameArray();
  for (int i = 0; i < static_cast<int>(SceneID::END) && i < static_cast<int>(names.size()); ++i)
    if (names[static_cast<std::size_t>(i)] == sceneName) return static_cast<SceneID>(i);
  return SceneID::END;
}

SceneBase* SceneManager::GetScene(const engine::Scene& scene) {
  engine::Engine* eng = engine::Engine::current();
  if (!eng) return nullptr;
  for (engine::ObjectId id : scene.roots) {
    engine::Object* root = eng->object(id);
    if (!root) continue;
    if (auto* own = root->get<SceneBase>()) return own;
    if (auto* below = root->getInChildren<SceneBase>(false)) return below;
  }
  return nullptr;
}

SceneBase* SceneManager::SceneObjectOf(const engine::Scene& scene) const {
  SceneBase* found = GetScene(scene);
  // In the boot scene the search also reaches the objects this manager has taken over already.
  if (found && found->transform().isChildOf(transform())) return nullptr;
  return found;
}

SceneBase* SceneManager::Registered(const std::string& name) {
  auto it = _scenes.find(name);
  if (it == _scenes.end()) return nullptr;
  if (SceneBase* scene = it->second.get()) return scene;
  // Destroyed by someone else: the name is free again, so the next open loads it anew.
  _scenes.erase(it);
  return nullptr;
}

SceneBase* SceneManager::GetLoadedScene(SceneID sceneId) { return Registered(SceneNames::GetSceneName(static_cast<int>(sceneId))); }

void SceneManager::Unregister(SceneBase& scene) { _scenes.erase(scene.object().name()); }

// ---------------------------------------------------------------- loading

void SceneManager::LoadScene(SceneID sceneId) {
  std::string name = SceneNames::GetSceneName(static_cast<int>(sceneId));
  SceneBase* registered = Registered(name);
  if (!registered) {
    StartLoading(name);
    return;
  }
  if (registered->object().activeSelf()) {
    EndAction();
    return;
  }
  registered->object().setActive(true);
  OnSceneLoaded(*registered);
}

void SceneManager::StartLoading(const std::string& name) {
  _awaitedScene = name;
  _awaitedLoad = engine().loadSceneAsync(name, engine::LoadMode::Additive);
}

bool SceneManager::CheckPendingLoad() {
  if (!_action || _awaitedLoad.isNone() || !engine().isDone(_awaitedLoad)) return false;
  // The engine finished the load without announcing the scene: it is not in the catalogue or its
  // file is bad (the engine has logged why). Waiting would stall every later request.
  engine::log::error("SceneManager: the engine scene '" + _awaitedScene + "' could not be loaded; the action " +
                     actionTypeName(_action->Type) + " ends without it");
  EndAction();
  return true;
}

void SceneManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadMode) { OnSceneLoaded(scene); }

void SceneManager::OnSceneLoaded(const engine::Scene& scene) {
  const bool awaited = _action && scene.name == _awaitedScene;
  if (awaited) {
    _awaitedScene.clear();
    _awaitedLoad = {};
  }
  SceneBase* found = SceneObjectOf(scene);
  if (!found) {
    // Left loaded as it is; but the action that asked for it must not wait for ever.
    if (awaited) {
      engine::log::error("SceneManager: the engine scene '" + scene.name + "' holds no scene object; the action " +
                         actionTypeName(_action->Type) + " ends without it");
      EndAction();
    }
    return;
  }
  if (Registered(scene.name)) {
    engine::log::warning("SceneManager: the scene '" + scene.name + "' is registered already; the new copy is left alone");
    if (awaited) EndAction();
    return;
  }
  found->object().setName(scene.name);
  _scenes[scene.name] = found;
  if (_action) {
    OnSceneLoaded(*found);
  } else {
    // Loaded by someone other than an action: parked, so the unload below does not take it.
    found->SetID(GetSceneID(scene.name));
    Park(*found);
  }
  if (scene.handle != object().scene()) engine().unloadSceneAsync(scene.name);
}

void SceneManager::Park(SceneBase& scene) {
  scene.transform().setParent(Pool(), false);
  scene.object().setActive(false);
}

void SceneManager::OnSceneLoaded(SceneBase& scene) {
  if (!_action) return;
  const std::any* data = nullptr;
  switch (_action->Type) {
    case ActionType::OpenScene: {
      auto& open = static_cast<SceneOpenAction&>(*_action);
      if (open.OpenType == SceneOpenType::Single) {
        std::vector<engine::Ref<Scene>> closing;
        closing.swap(_visibleScenes);
        for (auto& ref : closing) {
          Scene* old = ref.get();
          if (!old) continue;
          if (old->AliveAfterClose()) {
            Park(*old);
          } else {
            Unregister(*old);
            engine().destroy(old->object());
          }
        }
      }
      scene.transform().setParent(SceneNode(), false);
      scene.SetID(open.SceneId);
      if (auto* asScene = dynamic_cast<Scene*>(&scene)) _visibleScenes.emplace_back(asScene);
      data = &open.Data;
      break;
    }
    case ActionType::PreloadScene: {
      Park(scene);
      scene.SetID(static_cast<SceneAction&>(*_action).SceneId);
      EndAction();
      return;
    }
    case ActionType::ReloadScene: {
      auto& reload = static_cast<SceneReloadAction&>(*_action);
      scene.transform().setParent(SceneNode(), false);
      scene.SetID(reload.SceneId);
      if (auto* asScene = dynamic_cast<Scene*>(&scene)) {
        // The old sibling index may exceed the list when a closing scene still sat beside it.
        std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, reload.Index)), _visibleScenes.size());
        _visibleScenes.insert(_visibleScenes.begin() + static_cast<std::ptrdiff_t>(at), engine::Ref<Scene>(asScene));
      }
      data = &reload.Data;
      break;
    }
    case ActionType::OpenPopup: {
      auto& open = static_cast<PopupOpenAction&>(*_action);
      scene.transform().setParent(PopupNode(), false);
      scene.SetID(open.SceneId);
      if (auto* asPopup = dynamic_cast<Popup*>(&scene)) _visiblePopups.emplace_back(asPopup);
      data = &open.Data;
      break;
    }
    default:
      return;
  }
  engine::Ref<SceneBase> placed(&scene);
  scene.Init(*data);
  // Init may have destroyed or closed it through other means; only a live object animates.
  if (SceneBase* live = placed.get()) live->AnimateIn();
}

void SceneManager::ConsumeScene(SceneBase* scene) {
  if (!scene) return;
  if (scene->AliveAfterClose()) {
    scene->object().setActive(false);
    scene->transform().setParent(Pool(), false);
    return;
  }
  Unregister(*scene);
  engine().destroy(scene->object());
}

void SceneManager::ReloadSceneNow(SceneID sceneId) {
  auto& reload = static_cast<SceneReloadAction&>(*_action);
  std::string name = SceneNames::GetSceneName(static_cast<int>(sceneId));
  SceneBase* scene = Registered(name);
  if (!scene || !scene->object().activeSelf()) {
    EndAction();
    return;
  }
  if (scene->AliveAfterClose()) {
    scene->Init(reload.Data);
    EndAction();
    return;
  }
  reload.Index = static_cast<std::int32_t>(scene->transform().siblingIndex());
  std::erase_if(_visibleScenes, [&](const engine::Ref<Scene>& s) { return s.get() == scene; });
  Unregister(*scene);
  engine().destroy(scene->object());
  StartLoading(name);
}

// ---------------------------------------------------------------- reports

void SceneManager::OnSceneAnimatedIn(SceneBase*) {
  // Which object reports is not looked at: the report ends whatever is in progress.
  EndAction();
}

void SceneManager::OnSceneAnimatedOut(SceneBase* scene) {
  if (!_action) {
    engine::log::warning("SceneManager: an exit animation finished with no action in progress; ignored");
    return;
  }
  switch (_action->Type) {
    case ActionType::CloseScene:
      ConsumeScene(scene);
      EndAction();
      return;
    case ActionType::OpenPopup:
      if (scene) scene->object().setActive(false);
      LoadScene(static_cast<PopupOpenAction&>(*_action).SceneId);
      return;
    case ActionType::ClosePopup: {
      ConsumeScene(scene);
      std::erase_if(_visiblePopups, [](const engine::Ref<Popup>& p) { return !p; });
      if (_visiblePopups.empty()) {
        EndAction();
        return;
      }
      Popup* top = _visiblePopups.back().get();
      top->object().setActive(true);
      top->AnimateIn();
      return;
    }
    case ActionType::ClosePopups: {
      ConsumeScene(scene);
      std::vector<engine::Ref<Popup>> rest;
      rest.swap(_visiblePopups);
      for (auto& p : rest) ConsumeScene(p.get());
      if (SceneShield* shield = popupShield.get()) shield->Hide();
      EndAction();
      return;
    }
    default:
      return;  // the other kinds wait for their own report
  }
}

// ---------------------------------------------------------------- splash

void SceneManager::HideSplash() {
  _splashHideAsked = true;
  engine::ui::Image* splash = loadingScreen.get();
  if (!splash) return;
  engine::Transform* panel = splash->transform().parent();
  if (!panel || !panel->object().activeSelf()) return;
  // While it fades it takes no presses: a press lands on what is beneath (the start screen's
  // buttons), as it will once the splash has gone.
  splash->setRaycastTarget(false);
  engine::TweenHandle fade = engine().tweens().fade(*splash, {.to = 0.f, .duration = 0.2f});
  engine::ObjectRef panelRef(&panel->object());
  fade.onComplete([panelRef] {
    if (engine::Object* o = panelRef.get()) o->setActive(false);
  });
}

}  // namespace Plumvane
