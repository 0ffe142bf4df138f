// Damaged and hostile files met by the platform's readers (scenes, templates, animation
// controllers, replays): each gives one error that names the file (and the line or object)
// and what is wrong, never an abort and never a number the program cannot keep. The files are
// in tests/data: the cases and every input a fuzz target found (fuzz/).
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/animation/animator_controller.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/input/replay_source.h"
#include "platform/log/log.h"
#include "tests/platform/core/test_components.h"

using testing::HasSubstr;

namespace engine {
namespace {

const std::string kData = PLUMVANE_TEST_DATA_DIR;

struct Case {
  const char* file;
  const char* message;  // a part of the error, after the file's name
};

TEST(HostileFiles, ScenesAndTemplatesGiveOneErrorNamingTheFileAndObject) {
  log::setStderrEnabled(false);
  enginetest::registerTestComponents();
  const std::vector<std::string> previousRoots = content::roots();
  content::setRoots({kData + "/content"});
  const Case cases[] = {
      {"scene_number_beyond_double.json", "not valid JSON"},
      {"scene_position_beyond_float.json", "object 'A': \"position\": item 0 (1e+39) is outside a float's range"},
      {"scene_name_not_text.json", "\"name\" must be a text"},
      {"scene_instance_folder.json", "object 'A': content path 'templates' is a folder, not a file"},
      {"scene_layer_beyond_int.json", "object 'A': \"layer\" must be a whole number"},
      {"scene_field_beyond_int.json", "field 'number': the whole number 4294967296 is outside the field's range"},
      {"scene_instance_of_bad_template.json", "hostile/template_number_beyond_double.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Engine engine;
    const std::string file = std::string("hostile/") + c.file;
    std::string error;
    EXPECT_FALSE(content::buildSceneFile(engine, file, engine.createScene("Test"), &error));
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error;
    EXPECT_THAT(error, HasSubstr(c.message));
  }
  content::setRoots(previousRoots);
  log::setStderrEnabled(true);
}

TEST(HostileFiles, ReplaysGiveOneErrorNamingTheFileAndLine) {
  const Case cases[] = {
      {"number_beyond_double.jsonl", ":2: not valid JSON"},
      {"position_beyond_float.jsonl", ":2: \"x\" is 1e+39, outside a float's range"},
      {"finger_beyond_int.jsonl", ":1: touch needs a whole-number \"id\""},
      {"frame_beyond_whole.jsonl", ":1: each line needs \"f\", a frame number from 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = kData + "/hostile/replays/" + c.file;
    ReplaySource replay;
    std::string error;
    EXPECT_FALSE(ReplaySource::load(path, &replay, &error));
    EXPECT_EQ(error.rfind(path + c.message, 0), 0u) << error;
  }
  // Not a file: a folder, a device that never ends, a pipe that never answers. Each is refused
  // before anything is read from it.
  const std::string pipe = (std::filesystem::temp_directory_path() / ("plumvane-replay-pipe-" + std::to_string(::getpid()))).string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const Case notFiles[] = {
      {"hostile", "it is a folder, not a file"},
      {"/dev/zero", "it is a character device, not a file"},
      {"pipe", "it is a named pipe, not a file"},
  };
  for (const Case& c : notFiles) {
    SCOPED_TRACE(c.file);
    const std::string path = c.file[0] == '/' ? c.file : std::string(c.file) == "pipe" ? pipe : kData + "/" + c.file;
    ReplaySource replay;
    std::string error;
    EXPECT_FALSE(ReplaySource::load(path, &replay, &error));
    EXPECT_EQ(error, "cannot read replay file: cannot read '" + path + "': " + c.message);
  }
  std::filesystem::remove(pipe);
}

TEST(HostileFiles, AnimatorControllersGiveOneErrorNamingTheFileAndState) {
  const Case cases[] = {
      {"length_beyond_float.json", "state 'Run': 'length' must be a number of seconds above 0"},
      {"speed_beyond_double.json", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = kData + "/hostile/controllers/" + c.file;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    animation::AnimatorController controller;
    std::string error;
    EXPECT_FALSE(animation::parseController(text.str(), path, &controller, &error));
    EXPECT_THAT(error, HasSubstr("'" + path + "': " + c.message));
  }
}

}  // namespace
}  // namespace engine
