// Notices to watchers (Engine::watch): what a counter needs instead of a walk per frame.
#include <exception>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace engine {

void Engine::watch(Object& watched, Component& watcher) {
  watchers_[watched.id().index] = watcher.id();
  watched.watched_ = true;
}

void Engine::deliverNotice(Object& o) {
  auto it = watchers_.find(o.id().index);
  if (it == watchers_.end()) return;
  Component* watcher = component(it->second);
  if (!watcher) return;  // gone before what it watched
  try {
    watcher->onNotice(o.id());
  } catch (const std::exception& e) {
    log::error(handlerFailure("onNotice", *watcher, e.what()));
  }
}

}  // namespace engine
