// AttributionTracker: install-attribution tracking.
//
// For now only the start-up step: Init() is traced as
// {"ev":"call","svc":"attribution","fn":"Init","args":[]}. The SDK's configuration, start and the
// events by token come with the attribution work.
#pragma once

#include "framework/core/singleton.h"

namespace Plumvane {

class AttributionTracker : public Singleton<AttributionTracker> {
  PLUMVANE_SERVICE(AttributionTracker)

 public:
  void Init();
  bool Initialised() const { return _initialised; }

 private:
  bool _initialised = false;
};

}  // namespace Plumvane
