#include "platform/core/tasks.h"

#include <algorithm>
#include <exception>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace engine {

namespace {
// Float sums of frame durations drift below exact multiples (12 x 1/60 < 0.2); a wait counts
// as over within this margin.
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

bool TaskHandle::isRunning() const {
  Engine* e = Engine::current();
  return e && e->tasks().isRunning(*this);
}

TaskHandle TaskScheduler::start(Component& owner, TaskStep step) {
  Task t;
  t.id = nextId_++;
  t.owner = owner.id();
  t.step = std::move(step);
  t.wait = Wait::done();
  t.waitStart = engine_.time().time;
  t.waitFrame = engine_.time().frameCount;
  const std::uint64_t id = t.id;
  tasks_.push_back(std::move(t));
  resume(tasks_.size() - 1);
  compact();
  return TaskHandle(id);
}

bool TaskScheduler::ownerAlive(const Task& task) const {
  const Component* c = engine_.component(task.owner);
  return c && c->objectActive_;
}

void TaskScheduler::resume(std::size_t index) {
  // The step may start tasks (growing tasks_), so move it out while it runs.
  TaskStep step = std::move(tasks_[index].step);
  const std::uint64_t id = tasks_[index].id;
  Wait next = Wait::done();
  ++depth_;
  try {
    next = step();
  } catch (const std::exception& e) {
    log::error(e.what());
    next = Wait::done();
  }
  --depth_;
  auto it = find(id);
  if (it == tasks_.end()) return;
  if (it->finished) return;  // stopped from inside its own step
  if (next.kind == Wait::Kind::Done) {
    it->finished = true;
    return;
  }
  it->step = std::move(step);
  it->wait = next;
  it->waitStart = engine_.time().time;
  it->waitFrame = engine_.time().frameCount;
}

std::vector<TaskScheduler::Task>::iterator TaskScheduler::find(std::uint64_t id) {
  // Tasks are appended with rising ids and removed in place, so the list stays in id order.
  auto it = std::lower_bound(tasks_.begin(), tasks_.end(), id, [](const Task& t, std::uint64_t key) { return t.id < key; });
  return (it != tasks_.end() && it->id == id) ? it : tasks_.end();
}

void TaskScheduler::resumeAll(const std::vector<std::uint64_t>& ids) {
  // Steps may start or stop tasks: look each one up again rather than holding iterators.
  for (std::uint64_t id : ids) {
    auto it = find(id);
    if (it == tasks_.end() || it->finished) continue;
    if (!ownerAlive(*it)) {
      it->finished = true;
      continue;
    }
    resume(static_cast<std::size_t>(it - tasks_.begin()));
  }
  compact();
}

bool TaskScheduler::isRunning(TaskHandle handle) const {
  if (handle.isNone()) return false;
  for (const Task& t : tasks_)
    if (t.id == handle.id()) return !t.finished && ownerAlive(t);
  return false;
}

void TaskScheduler::stop(TaskHandle handle) {
  for (Task& t : tasks_)
    if (t.id == handle.id()) t.finished = true;
  compact();
}

std::vector<std::uint64_t>& TaskScheduler::dueList(std::vector<std::uint64_t>& local) {
  // The kept list, unless a step runs this loop from inside another (then a list of its own).
  if (depth_ > 0) return local;
  due_.clear();
  return due_;
}

void TaskScheduler::runDue() {
  const double now = engine_.time().time;
  const std::uint64_t frame = engine_.time().frameCount;
  // Only tasks that exist now take part; tasks started by these steps wait for their own turn.
  std::vector<std::uint64_t> local;
  std::vector<std::uint64_t>& due = dueList(local);
  for (const Task& t : tasks_) {
    if (t.finished) continue;
    bool over = (t.wait.kind == Wait::Kind::NextFrame && t.waitFrame < frame) ||
                (t.wait.kind == Wait::Kind::Seconds && t.waitFrame < frame && now + kWaitEpsilon >= t.waitStart + t.wait.seconds);
    if (over) due.push_back(t.id);
  }
  resumeAll(due);
}

void TaskScheduler::runEndOfFrame() {
  const std::uint64_t frame = engine_.time().frameCount;
  std::vector<std::uint64_t> local;
  std::vector<std::uint64_t>& due = dueList(local);
  for (const Task& t : tasks_)
    if (!t.finished && t.wait.kind == Wait::Kind::EndOfFrame && t.waitFrame <= frame) due.push_back(t.id);
  resumeAll(due);
}

void TaskScheduler::dropOrphans() {
  for (Task& t : tasks_)
    if (!t.finished && !ownerAlive(t)) t.finished = true;
  compact();
}

void TaskScheduler::compact() {
  if (depth_ > 0) return;
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return t.finished; }), tasks_.end());
}

std::size_t TaskScheduler::runningCount() const {
  std::size_t n = 0;
  for (const Task& t : tasks_) n += (!t.finished && ownerAlive(t)) ? 1 : 0;
  return n;
}

}  // namespace engine
