// A frame run in two parts (split frames) does what the whole frame does, in the same frames:
// the same handlers in the same order, the same trace lines with the same frame numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "tests/platform/core/test_components.h"

using namespace engine;
using enginetest::calls;
using enginetest::kFrame;
using enginetest::Recorder;

namespace {

// Loads the level in frame 1 and frame 4 (the second replacing everything), unloads it in frame 3.
struct SceneRequester : Component {
  ENGINE_COMPONENT(SceneRequester)
 public:
  void onUpdate() override {
    const auto frame = engine().time().frameCount;
    if (frame == 1) engine().loadSceneAsync("Level");
    if (frame == 3) engine().unloadSceneAsync("Level");
    if (frame == 4) engine().loadSceneAsync("Level", LoadMode::Single);
  }
};

enum class Finish { Whole, BetweenFrames, LeftToNextFrame };

struct FrameRecord {
  std::vector<std::string> calls;
  std::vector<std::string> trace;
};

FrameRecord runFrames(Finish finish) {
  calls().clear();
  Engine engine;
  FrameRecord run;
  engine.trace().setListener([&](const std::string& line) { run.trace.push_back(line); });
  engine.setSplitFrames(finish != Finish::Whole);
  engine.setSceneBuilder([](Engine& e, const std::string& file, SceneHandle h, std::string*) {
    Object& o = e.createObject("From " + file, h);
    o.add<Recorder>().label = "level";
    return true;
  });
  engine.catalogue().add("Level", "level.json");
  Object& boot = engine.createObject("Boot");
  boot.add<Recorder>().label = "boot";
  boot.add<SceneRequester>();
  for (int i = 0; i < 6; ++i) {
    engine.frame(kFrame);
    if (finish == Finish::BetweenFrames) {
      calls().push_back("-- between frames");
      engine.finishFrame();
    }
  }
  engine.finishFrame();
  run.calls = calls();
  return run;
}

std::vector<std::string> withoutMarks(std::vector<std::string> v) {
  std::erase(v, "-- between frames");
  return v;
}

TEST(SplitFrameTest, SplitFramesDoWhatWholeFramesDoInTheSameFrames) {
  enginetest::registerTestComponents();
  log::setStderrEnabled(false);
  const FrameRecord whole = runFrames(Finish::Whole);
  ASSERT_FALSE(whole.trace.empty());
  // The level's handlers ran: the comparison below is over a run that loads and unloads.
  EXPECT_NE(std::find(whole.calls.begin(), whole.calls.end(), "level:create@1"), whole.calls.end());
  EXPECT_NE(std::find(whole.calls.begin(), whole.calls.end(), "level:destroy@3"), whole.calls.end());
  for (Finish finish : {Finish::BetweenFrames, Finish::LeftToNextFrame}) {
    const FrameRecord split = runFrames(finish);
    EXPECT_EQ(withoutMarks(split.calls), whole.calls);
    EXPECT_EQ(split.trace, whole.trace);
  }
}

TEST(SplitFrameTest, OnlyAFrameWithSceneRequestsIsLeftUnfinished) {
  enginetest::registerTestComponents();
  log::setStderrEnabled(false);
  calls().clear();
  Engine engine;
  engine.setSplitFrames(true);
  engine.setSceneBuilder([](Engine& e, const std::string& file, SceneHandle h, std::string*) {
    e.createObject("From " + file, h).add<Recorder>().label = "level";
    return true;
  });
  engine.catalogue().add("Level", "level.json");
  Object& boot = engine.createObject("Boot");
  boot.add<SceneRequester>();
  Object& doomed = engine.createObject("Doomed");
  doomed.add<Recorder>().label = "doomed";
  engine.destroy(doomed);

  engine.frame(kFrame);
  // The destruction is the first part's; the load waits for the second.
  EXPECT_TRUE(engine.frameUnfinished());
  EXPECT_EQ(engine.findByName("Doomed"), nullptr);
  EXPECT_EQ(engine.findByName("From level.json"), nullptr);
  engine.finishFrame();
  EXPECT_FALSE(engine.frameUnfinished());
  EXPECT_NE(engine.findByName("From level.json"), nullptr);
  EXPECT_EQ(calls().back(), "level:create@1");
  // Finishing twice does nothing more.
  engine.finishFrame();
  EXPECT_EQ(calls().back(), "level:create@1");

  engine.frame(kFrame);
  EXPECT_FALSE(engine.frameUnfinished());
}

}  // namespace
