// The guard the engine runs every handler in (engine-internal).
//
// An error raised by one handler is logged, naming the handler, the component and its object
// (handlerFailure), and ends only that handler, as a content or logic error must not take the
// whole frame down.
#pragma once

#include <exception>

#include "platform/core/component.h"
#include "platform/log/log.h"

namespace engine::detail {

template <class F>
void guarded(const char* handler, const Component& c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::error(handlerFailure(handler, c, e.what()));
  }
}

}  // namespace engine::detail
