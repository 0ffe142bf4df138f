// Config: the remote configuration service (values with compiled-in defaults).
//
// For now only the start-up step: Init() starts the service once and is traced as
// {"ev":"call","svc":"remote_config","fn":"Init","args":[]}. Fetching, activation, the values and
// the `ConfigsLoaded` announcement come with the remote-configuration work.
#pragma once

#include "framework/core/singleton.h"

namespace Plumvane {

class Config : public Singleton<Config> {
  PLUMVANE_SERVICE(Config)

 public:
  void Init();
  bool Initialised() const { return _initialised; }

 private:
  bool _initialised = false;
};

}  // namespace Plumvane
