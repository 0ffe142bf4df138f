/*
 * Checks that scene JSON becomes live objects with the right fields and references, that bad input
 * is refused with a message naming the place, and that scenes loaded by name come and go at frame
 * ends. Most tests hand inline text to build(), which calls the loader directly. The async test
 * goes through the engine's catalogue and scene builder instead and reads its scene from the test
 * data folder. Recorder components write to a call log that outlives a single test, so SetUp
 * empties it and registers the component types before anything is built.
 */
#include "platform/content/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/content/content_files.h"
#include "platform/log/log.h"
#include "tests/platform/core/test_components.h"

using namespace engine;
using enginetest::calls;
using enginetest::kFrame;
using enginetest::Recorder;

namespace {

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    calls().clear();
    enginetest::registerTestComponents();
    // Relative content paths such as scenes/small.json and templates/marker.json are looked up
    // below this folder.
    content::setRoots({std::string(PLUMVANE_TEST_DATA_DIR) + "/content"});
    // Needed for loadSceneAsync, which has the engine call the builder; build() bypasses it.
    engine.setSceneBuilder(content::sceneBuilder());
    engine.trace().setListener([this](const std::string& l) { trace.push_back(l); });
  }
  // Each call makes a new scene for the loader to fill. On false, the reason is in *error.
  bool build(const std::string& text, std::string* error) {
    SceneHandle h = engine.createScene("Test");
    return content::buildSceneText(engine, text, "test.json", h, error);
  }
  Engine engine;
  std::vector<std::string> trace;
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsAndForwardReferences) {
  std::string error;
  // A refers to id 2 before B appears in the text, so references can be resolved only once the
  // objects exist. The same id fills both an object field (target) and a component field (peer).
  ASSERT_TRUE(build(R"({"objects":[
    {"id":1,"name":"A","tag":"Player","position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2],
     "components":[{"type":"Recorder","id":10,"fields":{"label":"a","number":4,"target":{"ref":2},"peer":{"ref":2},"list":[1,2]}}]},
    {"id":2,"name":"B","active":false,"components":[{"type":"Recorder","enabled":false,"fields":{"label":"b"}}]}
  ]})", &error)) << error;
  Object* a = engine.findByName("A");
  Object* b = engine.findByName("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_TRUE(nearlyEqual(a->transform().localPosition(), {1, 2, 3}));
  EXPECT_NEAR(a->transform().localEulerAngles().y, 90.f, 1e-3f);
  Recorder* r = a->get<Recorder>();
  EXPECT_EQ(r->number, 4);
  EXPECT_EQ(r->target.get(), b);
  EXPECT_EQ(r->peer.get(), b->get<Recorder>());  // an object id picks its first Recorder
  EXPECT_EQ(r->list, (std::vector<int>{1, 2}));
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(b->get<Recorder>()->enabled());
}

TEST_F(SceneLoaderTest, ErrorsNameFileObjectAndField) {
  struct Case {
    const char* text;
    // Only the start of the expected message, with nested objects named by their path, as in
    // 'A/B'.
    const char* message;
  } cases[] = {
      {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "test.json: object 'A': unknown component type 'Nope'"},
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Recorder","fields":{"number":"x"}}]}]}]})",
       "test.json: object 'A/B': component 'Recorder', field 'number': expected a whole number"},
      {R"({"objects":[{"name":"A","components":[{"type":"Recorder","fields":{"colour":1}}]}]})",
       "test.json: object 'A': component 'Recorder' has no field 'colour'"},
      {R"({"objects":[{"name":"A","components":[{"type":"Recorder","fields":{"target":{"ref":9}}}]}]})",
       "test.json: object 'A': component 'Recorder', field 'target': reference 9 names no object in this file"},
      {R"({"objects":[{"id":1,"name":"A"},{"id":1,"name":"B"}]})", "test.json: object 'B': id 1 is used twice in this file"},
      {R"({"objects":[{"name":"A","positon":[0,0,0]}]})", "test.json: object 'A': unknown key \"positon\""},
      {R"({"objects":[{"name":"A","position":[0,0]}]})", "test.json: object 'A': \"position\": expected a list of 3 numbers"},
      {R"({"objects":[{"name":"A","instance":"../secret.json"}]})",
       "test.json: object 'A': content path '../secret.json' is not a relative path inside the content folder"},
      {R"({"objects": [)", "test.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(build(c.text, &error)) << c.text;
    // rfind with position 0 can match only at the very start, which makes this a prefix test. Any
    // detail the loader appends, such as where the JSON broke off, doesn't matter.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
  }
}

TEST_F(SceneLoaderTest, AsyncLoadCompletesAtTheEndOfTheFrameAfterCreationHandlers) {
  engine.catalogue().add("Small", "scenes/small.json");
  std::vector<std::string> order;
  // The listener notes how many calls were logged by the time it runs. A count of 2 proves that
  // both creation handlers had already finished.
  engine.addSceneLoadedListener([&](const Scene& s) {
    order.push_back("loaded " + s.name + " after " + std::to_string(calls().size()) + " calls");
  });
  engine.frame(kFrame);
  SceneOpId op = engine.loadSceneAsync("Small");
  EXPECT_FALSE(engine.isDone(op));
  EXPECT_EQ(engine.findByName("Small root"), nullptr);  // never inside the call
  engine.frame(kFrame);
  EXPECT_TRUE(engine.isDone(op));
  ASSERT_NE(engine.findByName("Small root"), nullptr);
  // Frame 1 ran before the request, so the load completes in frame 2. No start or update may show
  // up yet.
  EXPECT_EQ(calls(), (std::vector<std::string>{"first:create@2", "second:create@2"}));
  EXPECT_EQ(order, (std::vector<std::string>{"loaded Small after 2 calls"}));
  EXPECT_EQ(engine.loadedSceneCount(), 1u);
  engine.frame(kFrame);
  EXPECT_EQ(calls().back(), "second:late@3");  // started and updated in the frame after

  // Unloading is by scene name and, like loading, is checked after one more frame.
  engine.unloadSceneAsync("Small");
  engine.frame(kFrame);
  EXPECT_EQ(engine.findByName("Small root"), nullptr);
  EXPECT_EQ(engine.loadedSceneCount(), 0u);
}

TEST_F(SceneLoaderTest, InstancesCopyTemplatesWithOverrides) {
  std::string error;
  // Overrides are keyed by component type and replace only the fields they list, so label keeps
  // the template's value. The reference to 2 is an id of this scene text and must find "Other".
  ASSERT_TRUE(build(R"({"objects":[
    {"id":1,"name":"Enemy 1","instance":"templates/marker.json","position":[0,0,30],
     "overrides":{"Recorder":{"number":9,"target":{"ref":2}}}},
    {"id":2,"name":"Other"}
  ]})", &error)) << error;
  Object* e = engine.findByName("Enemy 1");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->tag(), "Enemy");  // from the template
  EXPECT_EQ(e->get<Recorder>()->number, 9);
  EXPECT_EQ(e->get<Recorder>()->label, "marker");
  EXPECT_EQ(e->get<Recorder>()->target.get(), engine.findByName("Other"));
  // The template's child object comes along with its root.
  EXPECT_EQ(e->transform().childCount(), 1u);
}

}  // namespace
