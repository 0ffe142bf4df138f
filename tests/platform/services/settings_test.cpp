/*
 * Checks how services settings are turned from JSON into a Settings value, first from text with
 * parseSettings and then from a file with loadSettings. Both report failure by returning false and
 * filling the error text, which names the source. The tests pin the defaults, the reading of a
 * complete object, the refusal of bad values, and the way a relative path inside the file is
 * resolved.
 */
#include "platform/services/settings.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using engine::services::parseSettings;
using engine::services::Settings;

TEST(ServicesSettingsTest, EveryKeyIsOptionalAndAnEmptyObjectGivesTheDefaults) {
  Settings s;
  std::string error;
  ASSERT_TRUE(parseSettings("{}", "services.json", &s, &error)) << error;
  EXPECT_EQ(s.dependency_check, "available");
  EXPECT_EQ(s.reachability, "local");
  EXPECT_TRUE(s.installed_apps.empty());
  EXPECT_TRUE(s.ads.is_object());
  EXPECT_TRUE(s.remote_config_file.empty());
}

TEST(ServicesSettingsTest, AFullFileIsReadIntoEveryField) {
  Settings s;
  std::string error;
  ASSERT_TRUE(parseSettings(R"({"dependency_check": "unavailable", "advertising_id": "abc-123",
      "reachability": "none", "android_api_level": 29, "installed_apps": ["com.example.one", "com.example.two"],
      "ads": {}, "remote_config_file": "/data/remote.json"})",
                            "services.json", &s, &error))
      << error;
  EXPECT_EQ(s.dependency_check, "unavailable");
  EXPECT_EQ(s.advertising_id, "abc-123");
  EXPECT_EQ(s.reachability, "none");
  EXPECT_EQ(s.android_api_level, 29);
  EXPECT_EQ(s.installed_apps, (std::vector<std::string>{"com.example.one", "com.example.two"}));
  EXPECT_TRUE(s.ads.is_object());
  EXPECT_EQ(s.remote_config_file, "/data/remote.json");
}

TEST(ServicesSettingsTest, BadValuesAreRefusedWithTheFileAndKeyNamedAndTheOutputLeftAlone) {
  // Pairs an input with a piece of the message it must produce. The item number in a list error
  // counts from 0, so the 3 in ["ok", 3] is item 1. The misspelt "dependancy_check" is deliberate:
  // an unknown key is refused rather than ignored.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"dependency_check": "maybe"})", "\"dependency_check\""},
      {R"({"dependency_check": true})", "\"dependency_check\": expected a text"},
      {R"({"reachability": "wifi"})", "\"reachability\""},
      {R"({"android_api_level": 0})", "\"android_api_level\""},
      {R"({"android_api_level": 30.5})", "\"android_api_level\""},
      {R"({"installed_apps": ["ok", 3]})", "\"installed_apps\": item 1"},
      {R"({"ads": []})", "expected an object"},
      {R"({"dependancy_check": "available"})", "\"dependancy_check\": not a services setting"},
      {R"([1, 2])", "expected a JSON object"},
      {R"({"reachability": )", "not valid JSON"},
  };
  for (const auto& [text, expected] : cases) {
    Settings s;
    // Marks the output with a value that none of the inputs sets, so a parser that reset or
    // replaced the whole object before failing would be caught.
    s.advertising_id = "untouched";
    std::string error;
    EXPECT_FALSE(parseSettings(text, "my-services.json", &s, &error)) << text;
    EXPECT_NE(error.find("my-services.json"), std::string::npos) << error;
    EXPECT_NE(error.find(expected), std::string::npos) << "error: " << error << "\nexpected to contain: " << expected;
    EXPECT_EQ(s.advertising_id, "untouched") << text;
  }
}

TEST(ServicesSettingsTest, ARelativeRemoteConfigFileIsTakenFromTheSettingsFilesFolder) {
  const std::string dir = std::string(PLUMVANE_BINARY_DIR) + "/services-settings-test";
  // The folder outlives the test, so a file from an earlier run may still be there. The result is
  // ignored because having nothing to remove is fine.
  std::remove((dir + "/services.json").c_str());
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  {
    // The inner block closes the stream, which flushes the text to disk before loadSettings opens
    // the file.
    std::ofstream out(dir + "/services.json");
    out << R"({"remote_config_file": "remote.json"})";
  }
  Settings s;
  std::string error;
  ASSERT_TRUE(engine::services::loadSettings(dir + "/services.json", &s, &error)) << error;
  // The bare name is joined to the folder of services.json, not to the working directory of the
  // process.
  EXPECT_EQ(s.remote_config_file, dir + "/remote.json");

  EXPECT_FALSE(engine::services::loadSettings(dir + "/missing.json", &s, &error));
  EXPECT_NE(error.find("missing.json"), std::string::npos);
}

}  // namespace
