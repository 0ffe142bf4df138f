// Tweens: values driven over time with easing, and delayed calls in real time.
//
// A tween belongs to a target object: when the target is destroyed the tween stops quietly,
// without its completion callback. Tweens advance in step 7 of the frame, starting with the
// frame after the one that made them, by the game frame duration (or the real one when
// `unscaled`). Each captures its start value when it is made. Kill stops a tween where it is,
// without completion. Endless loops (loops = -1) restart from the start value each time.
// Delayed calls run in step 7 of the first frame whose real time has reached their due time;
// they ignore the time scale.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/frame_service.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/tween/easing.h"

namespace engine {

class Engine;
class Transform;
class Tweens;

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::uint64_t id) : id_(id) {}
  bool isNone() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  std::uint64_t id() const { return id_; }
  bool operator==(const TweenHandle&) const = default;

  // Each acts on the running engine's tweens; a finished or killed tween ignores them.
  void kill() const;
  void pause() const;
  void play() const;
  void restart() const;
  bool isActive() const;   // not finished, not killed
  bool isPlaying() const;  // active and not paused
  // Replaces the completion callback.
  void onComplete(std::function<void()> callback) const;

 private:
  std::uint64_t id_ = 0;
};

struct FadeOptions {
  float to = 0.f;
  float duration = 0.5f;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  bool unscaled = false;
};

struct ScaleOptions {
  Vec3 to = Vec3::one();
  float duration = 0.5f;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  bool unscaled = false;
};

struct MoveOptions {
  Vec3 to{};
  float duration = 0.5f;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  bool unscaled = false;
  bool local = true;  // local position (true) or world position
};

struct RotateOptions {
  Vec3 by{};  // Euler degrees about the local axes, added to the rotation at the start
  float duration = 0.5f;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  bool unscaled = false;
};

struct ValueOptions {
  float from = 0.f;
  float to = 1.f;
  float duration = 0.5f;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  bool unscaled = false;
};

class Tweens final : public FrameService {
 public:
  // A tween of any value: `apply` receives the eased progress 0..1 every step.
  TweenHandle start(ObjectId target, float duration, Ease ease, int loops, bool unscaled,
                    std::function<void(float progress)> apply);

  // The alpha of anything with color() and setColor(Color): images, labels.
  template <class T>
  TweenHandle fade(T& target, FadeOptions options) {
    float from = target.color().a;
    ComponentId id = target.id();
    return start(target.objectId(), options.duration, options.ease, options.loops, options.unscaled,
                 [id, from, to = options.to](float p) {
                   if (auto* t = resolveAs<T>(id)) t->setColor(t->color().withAlpha(from + (to - from) * p));
                 });
  }
  TweenHandle scale(Transform& target, ScaleOptions options);
  TweenHandle move(Transform& target, MoveOptions options);
  TweenHandle rotate(Transform& target, RotateOptions options);
  TweenHandle value(ObjectId target, ValueOptions options, std::function<void(float)> apply);

  // Runs `callback` after `seconds` of real time.
  TweenHandle delayedCall(float seconds, std::function<void()> callback);

  // Step 7.
  void update(std::uint64_t frame, float deltaTime, float unscaledDeltaTime, double realTime);
  void setFrame(std::uint64_t frame, double realTime) { frame_ = frame; realTime_ = realTime; }
  void beginFrame(const Time& time) override;
  void runFrameStep(const Time& time) override;

  void kill(TweenHandle h);
  void pause(TweenHandle h);
  void play(TweenHandle h);
  void restart(TweenHandle h);
  bool isActive(TweenHandle h) const;
  bool isPlaying(TweenHandle h) const;
  void setOnComplete(TweenHandle h, std::function<void()> callback);
  std::size_t activeCount() const;

 private:
  template <class T>
  static T* resolveAs(ComponentId id);

  struct Entry {
    std::uint64_t id = 0;
    ObjectId target{};
    bool hasTarget = false;
    float duration = 0.f;
    float elapsed = 0.f;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: endless
    int loopsDone = 0;
    bool unscaled = false;
    bool paused = false;
    bool finished = false;
    std::uint64_t createdFrame = 0;
    // delayed calls
    bool isDelayedCall = false;
    double dueRealTime = 0.0;
    std::unique_ptr<const std::function<void(float)>> apply;  // none for delayed calls
    std::function<void()> onComplete;
  };
  Entry* find(std::uint64_t id);
  const Entry* find(std::uint64_t id) const;
  void finish(Entry& e);

  std::vector<Entry> entries_;
  std::vector<std::uint64_t> ids_;  // update()'s walk list, kept between frames
  int updateDepth_ = 0;
  std::uint64_t nextId_ = 1;
  std::uint64_t frame_ = 0;
  double realTime_ = 0.0;
};

// Gives `engine` its tweens (once; a second call returns the same) and returns them.
Tweens& installTweens(Engine& engine);

}  // namespace engine

#include "platform/core/refs.h"

template <class T>
T* engine::Tweens::resolveAs(ComponentId id) {
  return dynamic_cast<T*>(detail::resolveComponent(id));
}
