// CoinLabel: the on-screen coin counter that coins fly to. It registers itself when created;
// the one created last is the registered one, and destroying it leaves no label registered
// (its reference then reads as none).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

class CoinLabel : public engine::Component {
  ENGINE_COMPONENT(CoinLabel)
 public:
  static void declareFields(engine::FieldList<CoinLabel>& f) { f.add("test", &CoinLabel::test); }

  void onCreate() override { _instance = this; }

  static CoinLabel* GetInstance() { return _instance.get(); }

  // Authored; held for the scene's use, nothing reads it.
  engine::ObjectRef test;

 private:
  static engine::Ref<CoinLabel> _instance;
};
