// The per-frame loop over its live entries: an entry a handler starts, stops or wakes is looked
// at as it is when the loop reaches it, within a word of the live bits and across words.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

class Step : public Component {
  ENGINE_COMPONENT(Step)
 public:
  void onUpdate() override {
    ran->push_back(index);
    if (act) act();
  }
  int index = 0;
  std::vector<int>* ran = nullptr;
  std::function<void()> act;
};

TEST(StepLoop, HandlersThatStopOrStartOthersAreSeenAsTheLoopReachesThem) {
  log::setStderrEnabled(false);
  Engine e;
  std::vector<int> ran;
  std::vector<Step*> steps;
  for (int i = 0; i < 200; ++i) {
    Step& s = e.createObject("S" + std::to_string(i)).add<Step>();
    s.index = i;
    s.ran = &ran;
    steps.push_back(&s);
  }
  e.frame(1.0 / 60);  // all started
  for (int i : {11, 64, 130, 199}) steps[i]->setEnabled(false);
  ASSERT_TRUE(e.sleep(*steps[70], {}));
  // Later in the same word, in the next word, and earlier (already run this frame).
  steps[10]->act = [&] { steps[11]->setEnabled(true); };
  steps[62]->act = [&] {
    steps[63]->setEnabled(false);
    steps[64]->setEnabled(true);
  };
  steps[65]->act = [&] { e.wake(*steps[70]); };
  steps[100]->act = [&] {
    steps[99]->setEnabled(false);
    steps[127]->setEnabled(false);
    steps[128]->setEnabled(false);
    steps[199]->setEnabled(true);
  };
  ran.clear();
  e.frame(1.0 / 60);
  std::vector<int> expected;
  for (int i = 0; i < 200; ++i)
    if (i != 63 && i != 127 && i != 128 && i != 130) expected.push_back(i);
  EXPECT_EQ(ran, expected);

  // Next frame the stopped stay stopped, the woken and started run.
  for (Step* s : steps) s->act = nullptr;
  ran.clear();
  e.frame(1.0 / 60);
  expected.clear();
  for (int i = 0; i < 200; ++i)
    if (i != 63 && i != 99 && i != 127 && i != 128 && i != 130) expected.push_back(i);
  EXPECT_EQ(ran, expected);

  // Released entries leave no live bit behind when the lists are compacted.
  for (int i = 0; i < 150; ++i) e.destroy(steps[i]->object());
  e.frame(1.0 / 60);
  ran.clear();
  e.frame(1.0 / 60);
  expected.clear();
  for (int i = 150; i < 200; ++i) expected.push_back(i);
  EXPECT_EQ(ran, expected);
}

}  // namespace
