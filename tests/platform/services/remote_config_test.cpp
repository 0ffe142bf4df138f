/*
 * Checks how config texts convert to other types, how a values file is parsed, and how the local
 * service chooses its answer: the remote value once activated, else the default, else an empty
 * static value. Setting defaults and fetching both return tasks that the global executor finishes,
 * so a test waits for it before reading results; fetch() does this wait itself. Trace lines and
 * warnings about the outcome need one more frame.
 */
#include "platform/services/remote_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/platform/services/services_fixture.h"

namespace engine::services::remote_config {
namespace {

using services_test::ServicesFixture;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(ConfigValueTest, TextsConvertAsTheServiceConvertsThem) {
  const struct {
    const char* text;
    double asDouble;
    std::int64_t asLong;
    bool asBool;
  } cases[] = {
      {"45", 45.0, 45, false},
      {"60.5", 60.5, 60, false},
      {"-12.9", -12.9, -12, false},
      {" 12 ", 12.0, 12, false},
      {"1e3", 1000.0, 1000, false},
      {"9223372036854775807", 9223372036854775807.0, INT64_C(9223372036854775807), false},
      {"9223372036854775808", 9223372036854775808.0, 0, false},  // beyond 64 bits
      {"1", 1.0, 1, true},
      {"0", 0.0, 0, false},
      {"true", 0.0, 0, true},
      {"TRUE", 0.0, 0, true},
      {"yes", 0.0, 0, true},
      {"on", 0.0, 0, true},
      {"false", 0.0, 0, false},
      {"abc", 0.0, 0, false},
      {"12abc", 0.0, 0, false},
      {"0x10", 0.0, 0, false},   // decimal numbers only
      {"nan", 0.0, 0, false},
      {"inf", 0.0, 0, false},
      {"", 0.0, 0, false},
  };
  for (const auto& c : cases) {
    ConfigValue v(c.text, ValueSource::Remote);
    EXPECT_EQ(v.StringValue(), c.text);
    // A number must fill the whole text apart from spaces around it: " 12 " gives 12, but "12abc"
    // gives 0 and not 12.
    EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble) << c.text;
    // Fractions are cut towards zero, 60.5 to 60 and -12.9 to -12. A value one past the 64-bit
    // maximum gives 0 instead of the nearest long, although the double still holds it.
    EXPECT_EQ(v.LongValue(), c.asLong) << c.text;
    // Being nonzero is not enough: "1" is true but "45" is false.
    EXPECT_EQ(v.BooleanValue(), c.asBool) << c.text;
  }
}

TEST(ConfigValueTest, ValuesFileKeepsTextsNumbersAndBooleansAndRefusesTheRest) {
  std::map<std::string, std::string> values;
  std::string error;
  ASSERT_TRUE(parseValues(R"({"a":"text","b":12,"c":60.5,"d":true,"e":null,"f":-3})", &values, &error)) << error;
  // Every kept value becomes text, and the null entry "e" is left out as if the file had not named
  // it.
  EXPECT_EQ(values, (std::map<std::string, std::string>{{"a", "text"}, {"b", "12"}, {"c", "60.5"}, {"d", "true"}, {"f", "-3"}}));

  const struct {
    const char* text;
    const char* error;
  } bad[] = {{"[1,2]", "expected a JSON object"}, {"{", "not valid JSON"}, {R"({"k":{"x":1}})", "\"k\""}, {R"({"k":[1]})", "\"k\""}};
  for (const auto& b : bad) {
    // Refilled on each pass, so a parse that clears the map or adds to it before failing is
    // noticed.
    values = {{"kept", "1"}};
    EXPECT_FALSE(parseValues(b.text, &values, &error)) << b.text;
    EXPECT_THAT(error, HasSubstr(b.error));
    EXPECT_EQ(values.size(), 1u) << "a refused file changes nothing";
  }
}

class RemoteConfigTest : public ServicesFixture {
 protected:
  // The path is the same on each call, so a test can have only one such file at a time.
  std::string valuesFile(const std::string& json) {
    std::string path = temp.file("remote.json");
    testing_storage::spit(path, json);
    return path;
  }
  // Ordered, because the trace test compares the defaults in the order written here.
  static nlohmann::ordered_json defaults() {
    return nlohmann::ordered_json::parse(R"({"name":"built-in","capping":45.0,"games":10,"cheat":true})");
  }
  // Starts the fetch and lets its completion happen; the result as the continuation saw it.
  FetchResult fetch(RemoteConfig& service) {
    FetchResult seen;
    // Set after the result is copied, and checked below so that a default FetchResult cannot pass
    // for an answer.
    std::atomic<bool> done{false};
    service.FetchAndActivateAsync().ContinueWith([&](const FetchResult& r) {
      seen = r;
      done = true;
    });
    // The continuation writes to locals of this function, so it has to finish before the return.
    Executor::global().waitIdle();
    EXPECT_TRUE(done.load());
    return seen;
  }
};

TEST_F(RemoteConfigTest, KeysAnswerTheStaticValueThenTheDefaultThenTheRemoteValue) {
  LocalRemoteConfig service(valuesFile(R"({"capping":60.5,"games":"12","extra":"x"})"));
  // The file already holds 60.5, but nothing of it shows before a fetch; an unknown key gives an
  // empty value instead of failing.
  EXPECT_EQ(service.GetValue("capping").Source(), ValueSource::Static);
  EXPECT_EQ(service.GetValue("capping").StringValue(), "");

  bool defaultsSet = false;
  service.SetDefaultsAsync(defaults()).ContinueWith([&](bool ok) { defaultsSet = ok; });
  Executor::global().waitIdle();
  ASSERT_TRUE(defaultsSet);
  // The default was the number 45.0; as text it takes its shortest form.
  EXPECT_EQ(service.GetValue("capping").StringValue(), "45");
  EXPECT_EQ(service.GetValue("capping").Source(), ValueSource::Default);
  EXPECT_EQ(service.GetValue("cheat").StringValue(), "true");
  EXPECT_EQ(service.GetValue("games").LongValue(), 10);

  FetchResult first = fetch(service);
  EXPECT_TRUE(first.succeeded);
  EXPECT_TRUE(first.activated);
  EXPECT_FLOAT_EQ(static_cast<float>(service.GetValue("capping").DoubleValue()), 60.5f);
  EXPECT_EQ(service.GetValue("capping").Source(), ValueSource::Remote);
  // The file gives "12" as text and the defaults give 10 as a number, and both read as a long.
  EXPECT_EQ(service.GetValue("games").LongValue(), 12);
  // Keys the remote values do not hold keep their defaults.
  EXPECT_EQ(service.GetValue("name").StringValue(), "built-in");
  EXPECT_EQ(service.GetValue("name").Source(), ValueSource::Default);
  EXPECT_EQ(service.GetValue("missing").Source(), ValueSource::Static);

  // The same values again: fetched, nothing new to activate.
  FetchResult second = fetch(service);
  EXPECT_TRUE(second.succeeded);
  EXPECT_FALSE(second.activated);
}

TEST_F(RemoteConfigTest, WithoutNetworkTheFetchFailsAndChangesNothing) {
  offline();
  LocalRemoteConfig service(valuesFile(R"({"capping":60.5})"));
  // This task needs no wait of its own: the executor works in queue order, so the wait inside
  // fetch() finishes the defaults before the fetch.
  service.SetDefaultsAsync(defaults());
  FetchResult result = fetch(service);
  EXPECT_FALSE(result.succeeded);
  EXPECT_FALSE(result.activated);
  EXPECT_THAT(result.error, HasSubstr("no internet connection"));
  EXPECT_EQ(service.GetValue("capping").StringValue(), "45");
  // Being offline is a phone's ordinary state, not a mistake: no warning.
  frames(1);
  // This check needs the frame above, since a warning from a fetch is logged only then and the
  // list would be empty either way.
  EXPECT_TRUE(logsAt(LogLevel::Warning).empty());
}

TEST_F(RemoteConfigTest, ABrokenValuesFileFailsTheFetchWithAWarningThatNamesIt) {
  const struct {
    std::string file;
    const char* why;
  } cases[] = {
      {valuesFile("{\"capping\": 60.5,"), "not valid JSON"},
      {temp.file("absent.json"), "cannot read"},
  };
  for (const auto& c : cases) {
    LocalRemoteConfig service(c.file);
    service.SetDefaultsAsync(defaults());
    FetchResult result = fetch(service);
    EXPECT_FALSE(result.succeeded) << c.file;
    EXPECT_EQ(service.GetValue("capping").StringValue(), "45");
    // Removes what the previous case logged. This fetch's own warning is not lost, because it
    // comes with the next frame.
    logs.clear();
    frames(1);
    ASSERT_EQ(logsAt(LogLevel::Warning).size(), 1u) << c.file;
    EXPECT_THAT(logsAt(LogLevel::Warning)[0], HasSubstr(c.why));
    EXPECT_THAT(logsAt(LogLevel::Warning)[0], HasSubstr(c.file));
  }
}

TEST_F(RemoteConfigTest, NoValuesFileIsAServiceWithNothingToServe) {
  LocalRemoteConfig service("");
  service.SetDefaultsAsync(defaults());
  FetchResult result = fetch(service);
  // Having no file is a success, unlike naming one that cannot be read; with no values there is
  // nothing to activate.
  EXPECT_TRUE(result.succeeded);
  EXPECT_FALSE(result.activated);
  EXPECT_EQ(service.GetValue("games").StringValue(), "10");
}

TEST_F(RemoteConfigTest, TasksCompleteOffTheMainThreadAndTheirLinesReachTheTraceOnTheNextFrame) {
  LocalRemoteConfig service("");
  std::thread::id completedOn;
  service.SetDefaultsAsync(defaults()).ContinueWith([&](bool) { completedOn = std::this_thread::get_id(); });
  Executor::global().waitIdle();
  // A build without threads has no other thread to complete on, so the comparison is left out
  // there.
  if (Executor::hasThreads()) {
    EXPECT_NE(completedOn, std::this_thread::get_id());
  }

  // The call is traced at once, on the main thread; the completion at step 1 of the next frame.
  auto calls = lines("call", "remote_config");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["fn"], "SetDefaultsAsync");
  // The raw line is searched because parsing would sort the keys. It also shows that the trace
  // keeps 45.0 as given, where GetValue answers "45".
  EXPECT_THAT(rawTrace, testing::Contains(HasSubstr(
                            R"("fn":"SetDefaultsAsync","args":[{"name":"built-in","capping":45.0,"games":10,"cheat":true}]})")));
  EXPECT_FALSE(calls[0].contains("result"));
  frames(1);
  calls = lines("call", "remote_config");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1]["result"], true);
  EXPECT_EQ(calls[1]["f"], 1);

  fetch(service);
  frames(1);
  calls = lines("call", "remote_config");
  // Each of the two calls writes one line when made and one when completed, so the fetch's result
  // is the fourth.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3]["fn"], "FetchAndActivateAsync");
  EXPECT_EQ(calls[3]["result"], nlohmann::json::parse(R"({"activated":false})"));
}

TEST_F(RemoteConfigTest, TheServiceInUseServesTheSettingsValuesFile) {
  std::string path = valuesFile(R"({"games":12})");
  engine::services::Settings s;
  s.remote_config_file = path;
  setSettings(s);
  RemoteConfig& service = remote_config::service();
  service.SetDefaultsAsync(defaults());
  fetch(service);
  EXPECT_EQ(service.GetValue("games").LongValue(), 12);
  // Compared by address, so a second service that merely holds equal values would not pass.
  EXPECT_EQ(&remote_config::service(), &service) << "one service for the run";
}

}  // namespace
}  // namespace engine::services::remote_config
