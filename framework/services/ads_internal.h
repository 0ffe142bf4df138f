// Helpers shared by the files of the advertising controller (ads*.cpp). Not for other code.
#pragma once

#include <string>
#include <string_view>

#include "framework/services/analytics.h"
#include "framework/services/attribution_tracker.h"

namespace Plumvane::detail {

// Reports an advertising step to analytics; nothing during teardown, when the service is gone.
inline void logAdEvent(const std::string& name) {
  if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent(name);
}
inline void logAdEvent(const std::string& name, const std::string& paramName, const std::string& paramValue) {
  if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent(name, paramName, paramValue);
}

// Runs a callback that may be empty. A copy is called: the callback may replace the field it
// came from.
template <class F, class... Args>
void runIfGiven(const F& callback, Args&&... args) {
  F copy = callback;
  if (copy) copy(std::forward<Args>(args)...);
}

}  // namespace Plumvane::detail
