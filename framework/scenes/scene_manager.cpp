// The scene manager's requests, its per-frame step and the start of each kind of action.
// Loading, placing, consuming and the reports are in scene_manager_loading.cpp.
#include "framework/scenes/scene_manager.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace Plumvane {

// The names go into the "type" field of the action traces. The switch has no default, so a value
// outside the enumeration falls through to the throw.
const char* SceneManager::actionTypeName(ActionType type) {
  switch (type) {
    case ActionType::OpenScene: return "OpenScene";
    case ActionType::CloseScene: return "CloseScene";
    case ActionType::CloseScenes: return "CloseScenes";
    case ActionType::PreloadScene: return "PreloadScene";
    case ActionType::ReloadScene: return "ReloadScene";
    case ActionType::ReloadScenes: return "ReloadScenes";
    case ActionType::OpenPopup: return "OpenPopup";
    case ActionType::ClosePopup: return "ClosePopup";
    case ActionType::ClosePopups: return "ClosePopups";
  }
  throw std::out_of_range("ActionType " + std::to_string(static_cast<int>(type)) + " is not a kind of action");
}

// ---------------------------------------------------------------- requests

void SceneManager::Enqueue(std::unique_ptr<Action> action) { _actions.push_back(std::move(action)); }

// Like the other requests, this only appends to the queue. onUpdate takes actions from the front,
// one at a time, so requests made in the same frame run in the order of the calls.
void SceneManager::OpenScene(SceneID sceneId, std::any data, SceneOpenType openType) {
  Enqueue(std::make_unique<SceneOpenAction>(sceneId, openType, std::move(data)));
}

void SceneManager::PreloadScene(SceneID sceneId) {
  Enqueue(std::make_unique<SceneAction>(ActionType::PreloadScene, sceneId));
}

// END stands for "whichever visible scene is on top"; StartAction looks it up when the action
// starts, not when it is requested.
void SceneManager::CloseScene() { Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, SceneID::END)); }

void SceneManager::CloseScene(SceneID sceneId) {
  Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, sceneId));
}

void SceneManager::CloseScenes() { Enqueue(std::make_unique<Action>(ActionType::CloseScenes)); }

void SceneManager::OpenPopup(SceneID sceneId, std::any data) {
  Enqueue(std::make_unique<PopupOpenAction>(sceneId, std::move(data)));
}

void SceneManager::ClosePopup() { Enqueue(std::make_unique<Action>(ActionType::ClosePopup)); }

void SceneManager::ClosePopups() { Enqueue(std::make_unique<Action>(ActionType::ClosePopups)); }

void SceneManager::ReloadScenes() { Enqueue(std::make_unique<Action>(ActionType::ReloadScenes)); }

void SceneManager::ReloadScene(SceneID sceneId, std::any data) {
  Enqueue(std::make_unique<SceneReloadAction>(sceneId, std::move(data)));
}

// ---------------------------------------------------------------- immediate

void SceneManager::ShowLoading(bool loadingAnimationEnabled, float opacity, std::function<void()> onComplete) {
  // Acts at once, without passing through the action queue. With no loading shield nothing is
  // shown and onComplete is not called.
  if (LoadingShield* shield = loadingShield.get()) shield->Show(loadingAnimationEnabled, opacity, std::move(onComplete));
}

void SceneManager::HideLoading() {
  if (LoadingShield* shield = loadingShield.get()) shield->Hide();
}

// ---------------------------------------------------------------- the per-frame step

void SceneManager::onUpdate() {
  // The back key goes to the top popup, or with none open to the top scene, busy or not.
  // Traced as `back` with the name of the object it went to (null: nothing was there to take it).
  if (engine().input().keyWentDown(engine::Key::Escape)) {
    SceneBase* top = nullptr;
    if (!_visiblePopups.empty())
      top = _visiblePopups.back().get();
    else if (!_visibleScenes.empty())
      top = _visibleScenes.back().get();
    engine::TraceFields fields = engine::TraceFields::object();
    fields["target"] = top ? engine::TraceFields(top->object().name()) : engine::TraceFields(nullptr);
    engine().trace().emit("back", fields);
    // The handler runs after the trace and before the queue is looked at, so a request it makes
    // can start in this same frame if nothing is running or waiting.
    if (top) top->OnBackButtonPressed();
  }
  // An action ended here counts as this step's: the next one starts in the next frame.
  if (CheckPendingLoad()) return;
  // A set _action means one is still in progress, and the queue waits until EndAction clears it.
  if (_action || _actions.empty()) return;
  _action = std::move(_actions.front());
  _actions.pop_front();
  // The start is traced first because StartAction may end the action before it returns, which
  // traces "end" and empties _action.
  TraceAction(*_action, "start");
  StartAction();
}

// Carries out the first step of the current action. Each branch either calls EndAction itself or
// leaves the action current, to be ended later by a load or by an animation's report.
void SceneManager::StartAction() {
  // EndAction destroys the object behind this reference, so a branch must read what it needs from
  // it beforehand.
  Action& action = *_action;
  switch (action.Type) {
    case ActionType::OpenScene:
    case ActionType::PreloadScene:
      // The cast is unchecked and relies on each request pairing its Type with the class it
      // creates.
      LoadScene(static_cast<SceneAction&>(action).SceneId);
      return;

    case ActionType::ReloadScene:
      ReloadSceneNow(static_cast<SceneAction&>(action).SceneId);
      return;

    case ActionType::CloseScene: {
      SceneID id = static_cast<SceneAction&>(action).SceneId;
      Scene* closing = nullptr;
      if (id == SceneID::END) {
        while (!_visibleScenes.empty() && !closing) {  // a destroyed top is skipped
          closing = _visibleScenes.back().get();
          _visibleScenes.pop_back();
        }
      } else if (SceneBase* found = GetLoadedScene(id)) {
        // A popup found under this identifier gives null here, and the action then ends without
        // closing anything.
        closing = dynamic_cast<Scene*>(found);
        if (closing)
          std::erase_if(_visibleScenes, [&](const engine::Ref<Scene>& s) { return s.get() == closing; });
      }
      if (!closing) {
        EndAction();
        return;
      }
      // The scene is already off the visible list. The action stays current until the exit is
      // reported, which the default AnimateOut does within this call.
      closing->AnimateOut();
      return;
    }

    case ActionType::CloseScenes: {
      std::vector<engine::Ref<Scene>> closing;
      // Swapping empties the visible list before any scene is consumed, so the loop runs over a
      // list that nothing else can change. No exit animation is played.
      closing.swap(_visibleScenes);
      for (auto& s : closing) ConsumeScene(s.get());
      EndAction();
      return;
    }

    case ActionType::ReloadScenes: {
      std::vector<engine::Ref<Scene>> closing;
      closing.swap(_visibleScenes);
      for (auto& s : closing) {
        Scene* scene = s.get();
        if (!scene) continue;
        // The identifier is read before the scene is consumed. Additive keeps each reopened scene
        // from replacing the ones before it: with two scenes visible, the lower is queued first
        // and the upper second, behind requests already waiting.
        OpenScene(scene->ID(), {}, SceneOpenType::Additive);
        ConsumeScene(scene);
      }
      EndAction();
      return;
    }

    case ActionType::OpenPopup: {
      SceneID id = static_cast<PopupOpenAction&>(action).SceneId;
      SceneBase* shown = GetLoadedScene(id);
      // A popup that is already showing ends the request; one that is loaded but inactive goes on
      // to the steps below.
      if (shown && shown->object().activeSelf()) {
        EndAction();
        return;
      }
      // Dropping destroyed popups first makes the emptiness test true to what is on screen and
      // lets the last entry be used without a null check.
      std::erase_if(_visiblePopups, [](const engine::Ref<Popup>& p) { return !p; });
      if (_visiblePopups.empty()) {
        if (SceneShield* shield = popupShield.get()) shield->Show(0.8f);
        LoadScene(id);
      } else {
        // The popup on top leaves first; the new one loads when it reports (OnSceneAnimatedOut).
        _visiblePopups.back()->AnimateOut();
      }
      return;
    }

    case ActionType::ClosePopup:
    case ActionType::ClosePopups: {
      // Both kinds begin alike, with the top popup. Destroyed entries go first, so the pointer
      // taken from the back is not null.
      std::erase_if(_visiblePopups, [](const engine::Ref<Popup>& p) { return !p; });
      if (_visiblePopups.empty()) {
        EndAction();
        return;
      }
      Popup* top = _visiblePopups.back().get();
      // Removed before its exit starts, because a popup without an animation reports inside
      // AnimateOut and the report must find the list without it. The shield is hidden below only
      // when no popup remains, without waiting for the motion to finish.
      _visiblePopups.pop_back();
      top->AnimateOut();
      if (_visiblePopups.empty())
        if (SceneShield* shield = popupShield.get()) shield->Hide();
      return;
    }
  }
  throw std::out_of_range("ActionType " + std::to_string(static_cast<int>(action.Type)) + " is not a kind of action");
}

// Does nothing when no action is current. The action is moved out first, so _action is already
// empty and the load bookkeeping reset when the end is traced.
void SceneManager::EndAction() {
  if (!_action) return;
  std::unique_ptr<Action> ended = std::move(_action);
  _awaitedScene.clear();
  _awaitedLoad = {};
  TraceAction(*ended, "end");
}

void SceneManager::TraceAction(const Action& action, const char* phase) {
  engine::TraceFields fields = engine::TraceFields::object();
  fields["type"] = actionTypeName(action.Type);
  // The casts pick out the actions that carry a scene. Closing the top scene is traced with "END",
  // while CloseScenes or ClosePopups gives null.
  if (auto* s = dynamic_cast<const SceneAction*>(&action))
    fields["scene"] = sceneIdName(s->SceneId);
  else if (auto* p = dynamic_cast<const PopupOpenAction*>(&action))
    fields["scene"] = sceneIdName(p->SceneId);
  else
    fields["scene"] = nullptr;
  fields["phase"] = phase;
  engine().trace().emit("action", fields);
}

// Builds a new list in stacking order, the top scene last, leaving out destroyed ones: three
// entries with the middle one gone give two pointers. The stored list is not tidied.
std::vector<Scene*> SceneManager::VisibleScenes() const {
  std::vector<Scene*> out;
  for (auto& s : _visibleScenes)
    if (Scene* scene = s.get()) out.push_back(scene);
  return out;
}

std::vector<Popup*> SceneManager::VisiblePopups() const {
  std::vector<Popup*> out;
  for (auto& p : _visiblePopups)
    if (Popup* popup = p.get()) out.push_back(popup);
  return out;
}

}  // namespace Plumvane
