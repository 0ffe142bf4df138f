/*
 * Carries a change of a component's enabled flag to the engine's caches, step lists, change list
 * and trace, and words the log line of a failed handler.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace engine {

Object& Component::object() const { return *owner_; }

Transform& Component::transform() const { return object().transform(); }

void Component::setEnabled(bool enabled) {
  // Setting the same value again must not move the structure version, which would drop every cache
  // keyed on it.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A component not yet added (a loader setting its authored flag) has nothing to trace.
  if (!engine_) return;
  engine_->structureChanged();
  engine_->typeChanged(*this);
  engine_->refreshSteps(*this);
  if (sleepWatchers_ != 0xffffffffu) engine_->componentWatchersTouched(*this);
  Object* o = engine_->object(object_);
  if (!o) return;
  engine_->noteChanged(*o);
  // Tested first so that the path is not built when nothing is traced.
  if (engine_->trace().enabled())
    engine_->trace().emit("enabled", {{"obj", o->path()}, {"comp", typeName()}, {"enabled", enabled}});
}

std::string handlerFailure(std::string_view handler, const Component& c, std::string_view message) {
  std::string text(handler);
  text += " of ";
  text += c.typeName();
  text += " on '";
  text += c.object().path();
  text += "' failed: ";
  text += message;
  return text;
}

bool Component::isActiveAndEnabled() const {
  // False before the component is added, when engine_ is still null; objectActive_ already
  // accounts for the ancestors, so no parent is visited.
  return engine_ && enabled_ && objectActive_;
}

}  // namespace engine
