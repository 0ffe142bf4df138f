// CoinLabel: the on-screen coin counter that coins fly to. It registers itself when created;
// the one created last is the registered one. A destroyed label reads as none; dropping the
// reference then changes nothing within the run, and keeps a handle of an engine that is gone
// from naming an object of the next one.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

class CoinLabel : public engine::Component {
  ENGINE_COMPONENT(CoinLabel)
 public:
  static void declareFields(engine::FieldList<CoinLabel>& f) { f.add("test", &CoinLabel::test); }

  void onCreate() override { _instance = this; }
  void onDestroy() override {
    if (_instance.get() == this) _instance = {};
  }

  static CoinLabel* GetInstance() { return _instance.get(); }

  // Authored; held for the scene's use, nothing reads it.
  engine::ObjectRef test;

 private:
  static engine::Ref<CoinLabel> _instance;
};
