// The scene manager: every change of what is on screen goes through it, one action at a time.
//
// Requests (OpenScene, CloseScene, OpenPopup, ...) only record an action and append it to a
// first-in first-out queue; nothing else happens in the call. Once per frame, when no action is
// in progress, the per-frame step takes the next one and starts it. An action ends at once, when
// its engine scene has loaded, or when a scene object reports that its entry or exit animation
// has finished (`OnSceneAnimatedIn`, `OnSceneAnimatedOut`). At most one action starts per frame,
// and no animation is interrupted by the next request. Each start and end is traced as
// `ev:"action"` with the action's `type`, its `scene` (the identifier's name, or null) and
// `phase` ("start" | "end"). The back key is traced as `ev:"back"` with `target`, the name of the
// popup or scene it went to, or null.
//
// Scene objects: an engine scene is loaded only to deliver its one `SceneBase`; the manager moves
// that object under one of its nodes ("scenes", "popups" or "pool", children of the manager's own
// object in the boot scene) and unloads the engine scene again. It registers every object it took
// over by its engine-scene name and decides when each is parked (inactive under "pool", kept for
// reuse when `aliveAfterClose`) or destroyed. Engine scenes already loaded when the manager is
// created are adopted as visible scenes or popups, without Init or AnimateIn.
//
// A manager made on demand (a scene asked for the manager before any boot scene was loaded,
// as the level scene does when it is opened on its own or first) has nothing authored: it
// brings its own event system, so that the level's buttons still take presses. When the boot
// scene's authored manager comes later, that one takes over: the scenes, the lists, the queue
// and a splash hide already asked for pass to it, it becomes the service, and the earlier one
// retires (disabled, deaf to scene loads, its event system gone; it stays as an empty object,
// since destroying a service component ends the service for the run).
//
// Failures: a scene object that never reports keeps its action in progress (the contract of
// scene objects). An engine scene that cannot be loaded, or that holds no scene object, ends the
// action that asked for it with an error in the log, so the queue keeps moving. Reports with no
// action in progress are ignored (the exit report with a warning).
//
// Everything runs on the main thread: requests, the per-frame step, the engine's scene-loaded
// notification and the reports. Requests may come from within Init, AnimateIn, AnimateOut or the
// per-frame step itself; they only append to the queue.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/singleton.h"
#include "framework/scenes/scene_base.h"
#include "framework/scenes/scene_catalogue.h"
#include "framework/scenes/scene_shield.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/core/scenes.h"
#include "platform/ui/image.h"

namespace Plumvane {

class SceneManager : public Singleton<SceneManager> {
  PLUMVANE_SERVICE(SceneManager)

 public:
  enum class ActionType : std::int32_t {
    OpenScene = 0,
    CloseScene = 1,
    CloseScenes = 2,
    PreloadScene = 3,
    ReloadScene = 4,
    ReloadScenes = 5,
    OpenPopup = 6,
    ClosePopup = 7,
    ClosePopups = 8,
  };
  static const char* actionTypeName(ActionType type);

  // Action records: the manager owns each from the request until the action ends.
  class Action {
   public:
    explicit Action(ActionType type) : Type(type) {}
    virtual ~Action() = default;
    const ActionType Type;
  };
  class SceneAction : public Action {
   public:
    SceneAction(ActionType type, SceneID sceneId) : Action(type), SceneId(sceneId) {}
    const SceneID SceneId;
  };
  class SceneOpenAction : public SceneAction {
   public:
    SceneOpenAction(SceneID sceneId, SceneOpenType openType, std::any data)
        : SceneAction(ActionType::OpenScene, sceneId), OpenType(openType), Data(std::move(data)) {}
    const SceneOpenType OpenType;
    const std::any Data;
  };
  class SceneReloadAction : public SceneAction {
   public:
    SceneReloadAction(SceneID sceneId, std::any data)
        : SceneAction(ActionType::ReloadScene, sceneId), Data(std::move(data)) {}
    const std::any Data;
    std::int32_t Index = 0;  // written when the reload starts
  };
  class PopupOpenAction : public Action {
   public:
    PopupOpenAction(SceneID sceneId, std::any data)
        : Action(ActionType::OpenPopup), SceneId(sceneId), Data(std::move(data)) {}
    const SceneID SceneId;
    const std::any Data;
  };

  // ---- authored ----
  engine::Ref<engine::ui::Image> loadingScreen;  // the splash image; its parent is the splash panel
  engine::Ref<SceneShield> popupShield;
  engine::Ref<LoadingShield> loadingShield;

  static void declareFields(engine::FieldList<SceneManager>& f) {
    f.add("loadingScreen", &SceneManager::loadingScreen);
    f.add("popupShield", &SceneManager::popupShield);
    f.add("loadingShield", &SceneManager::loadingShield);
  }

  // ---- requests: each appends one action and returns ----
  void OpenScene(SceneID sceneId, std::any data = {}, SceneOpenType openType = SceneOpenType::Additive);
  void PreloadScene(SceneID sceneId);
  void CloseScene();
  void CloseScene(SceneID sceneId);
  void CloseScenes();
  void OpenPopup(SceneID sceneId, std::any data = {});
  void ClosePopup();
  void ClosePopups();
  void ReloadScenes();
  void ReloadScene(SceneID sceneId, std::any data = {});

  // ---- immediate ----
  void ShowLoading(bool loadingAnimationEnabled = true, float opacity = 0.7f, std::function<void()> onComplete = {});
  void HideLoading();
  // Fades the splash out over 0.2 s and then deactivates its panel; nothing when already hidden.
  void HideSplash();

  // ---- reports from scene objects ----
  void OnSceneAnimatedIn(SceneBase* scene);
  void OnSceneAnimatedOut(SceneBase* scene);

  // ---- engine handlers ----
  void onCreate() override;
  void onUpdate() override;

  // ---- lookups ----
  static SceneID GetSceneID(const std::string& sceneName);
  // The scene object of a loaded engine scene: the first root's SceneBase, or the first one
  // among a root's active descendants.
  static SceneBase* GetScene(const engine::Scene& scene);
  SceneBase* GetLoadedScene(SceneID sceneId);

  // ---- state, for tests and tools ----
  bool IsBusy() const { return _action != nullptr; }
  const Action* CurrentAction() const { return _action.get(); }
  std::size_t QueuedActionCount() const { return _actions.size(); }
  std::vector<Scene*> VisibleScenes() const;
  std::vector<Popup*> VisiblePopups() const;
  bool IsRegistered(const std::string& name) const { return _scenes.count(name) != 0; }
  engine::Transform* SceneNode() const { return _sceneNode.transform(); }
  engine::Transform* PopupNode() const { return _popupNode.transform(); }
  engine::Transform* Pool() const { return _pool.transform(); }

 private:
  void Enqueue(std::unique_ptr<Action> action);
  void StartAction();
  void EndAction();
  void TraceAction(const Action& action, const char* phase);
  // Ends the action whose engine scene finished loading without being announced; true if so.
  bool CheckPendingLoad();

  void LoadScene(SceneID sceneId);
  void StartLoading(const std::string& name);
  void OnSceneLoaded(const engine::Scene& scene, engine::LoadMode mode);
  void OnSceneLoaded(const engine::Scene& scene);
  void OnSceneLoaded(SceneBase& scene);
  void ConsumeScene(SceneBase* scene);
  void ReloadSceneNow(SceneID sceneId);
  void Adopt(const engine::Scene& scene);
  // Nothing authored (no splash, no shields): made by Instance() for a scene that asked first.
  bool MadeOnDemand() const;
  void TakeOver(SceneManager& earlier);
  void BringEventSystemIfNone();
  void Park(SceneBase& scene);
  void Unregister(SceneBase& scene);
  // GetScene, leaving out the objects under this manager.
  SceneBase* SceneObjectOf(const engine::Scene& scene) const;
  // The registered object for a name, dropping a registration whose object was destroyed.
  SceneBase* Registered(const std::string& name);

  engine::ObjectRef _sceneNode;
  engine::ObjectRef _popupNode;
  std::unique_ptr<Action> _action;
  engine::ObjectRef _pool;
  std::vector<engine::Ref<Scene>> _visibleScenes;
  std::vector<engine::Ref<Popup>> _visiblePopups;
  std::deque<std::unique_ptr<Action>> _actions;
  std::unordered_map<std::string, engine::Ref<SceneBase>> _scenes;

  // The engine scene the action in progress waits for, and the engine's operation loading it:
  // a load that finishes without delivering a scene object ends the action with an error.
  std::string _awaitedScene;
  engine::SceneOpId _awaitedLoad{};

  bool _retired = false;          // taken over by the boot scene's manager
  bool _splashHideAsked = false;  // HideSplash was called, splash or not
  engine::ObjectRef _ownEventSystem;
};

}  // namespace Plumvane
