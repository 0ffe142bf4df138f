// Delayed tasks: small step functions that the frame loop resumes.
//
// A task is a callable that does one step of work and says what to wait for before the next
// step: some game seconds, the next frame, the end of the current frame, or nothing more (done).
// Tasks are written as state machines in lambdas (the web toolchain has no coroutines).
//
// Timing, relative to the frame order:
//   - the first step runs inside start(), before the handle is returned;
//   - a wait of s game seconds issued at game time t ends in step 6 of the first frame whose
//     game time is at least t + s;
//   - a next-frame wait ends in step 6 of the next frame;
//   - an end-of-frame wait ends in step 10 of the frame in which it was issued.
// A task belongs to a component: it stops when the component or its object is destroyed, or when
// the object is deactivated. Stopping is silent.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

class Component;
class Engine;

struct Wait {
  enum class Kind { Done, Seconds, NextFrame, EndOfFrame };
  Kind kind = Kind::Done;
  double seconds = 0.0;

  static Wait done() { return {Kind::Done, 0.0}; }
  static Wait forSeconds(double s) { return {Kind::Seconds, s}; }
  static Wait nextFrame() { return {Kind::NextFrame, 0.0}; }
  static Wait endOfFrame() { return {Kind::EndOfFrame, 0.0}; }
};

// A wait made once and returned by many steps; its length is fixed when it is made.
class WaitForSeconds {
 public:
  WaitForSeconds() = default;
  explicit WaitForSeconds(double seconds) : seconds_(seconds) {}
  double seconds() const { return seconds_; }
  operator Wait() const { return Wait::forSeconds(seconds_); }  // NOLINT: a wait is what a step returns

 private:
  double seconds_ = 0.0;
};

using TaskStep = std::function<Wait()>;

class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::uint64_t id) : id_(id) {}
  bool isNone() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  std::uint64_t id() const { return id_; }
  // True while the task has steps left and its owner lives.
  bool isRunning() const;
  bool operator==(const TaskHandle&) const = default;

 private:
  std::uint64_t id_ = 0;
};

class TaskScheduler {
 public:
  explicit TaskScheduler(Engine& engine) : engine_(engine) {}

  // Runs the first step now. Returns a handle even when that step already finished the task
  // (the handle then tests as not running).
  TaskHandle start(Component& owner, TaskStep step);
  bool isRunning(TaskHandle handle) const;
  // Stops a task; nothing runs for it afterwards.
  void stop(TaskHandle handle);

  // Frame steps 6 and 10.
  void runDue();
  void runEndOfFrame();
  // Drops the tasks whose owner is gone or whose owner's object is no longer active.
  void dropOrphans();
  std::size_t runningCount() const;

 private:
  struct Task {
    std::uint64_t id;
    ComponentId owner;
    TaskStep step;
    Wait wait;
    double waitStart;         // game time when the wait was issued
    std::uint64_t waitFrame;  // frame when the wait was issued
    bool finished = false;
  };
  bool ownerAlive(const Task& task) const;
  void resume(std::size_t index);
  void resumeAll(const std::vector<std::uint64_t>& ids);
  std::vector<Task>::iterator find(std::uint64_t id);
  std::vector<std::uint64_t>& dueList(std::vector<std::uint64_t>& local);
  void compact();

  Engine& engine_;
  std::vector<Task> tasks_;
  std::uint64_t nextId_ = 1;
  std::vector<std::uint64_t> due_;  // the ids due in the running loop; see dueList
  int depth_ = 0;  // >0 while steps run; removal waits until the outermost loop ends
};

}  // namespace engine
