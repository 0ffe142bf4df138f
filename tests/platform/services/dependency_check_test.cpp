/*
 * Checks that the dependency check hands the status named in the settings to its task, and that
 * the call and its result are traced at different times. The tests put the settings in place,
 * start the check, then wait for the global executor before reading what the continuation wrote. A
 * bare Task<int> shows on which thread a continuation runs.
 */
#include "platform/services/dependency_check.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/services/executor.h"
#include "platform/services/settings.h"

namespace {

using engine::services::DependencyStatus;

class DependencyCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::services::setSettings({});
    // Each line is kept twice: parsed for looking up fields, and raw because the parsed form sorts
    // its keys and loses the written order.
    eng.trace().setListener([this](const std::string& line) {
      raw.push_back(line);
      lines.push_back(nlohmann::json::parse(line));
    });
  }
  void TearDown() override {
    // The executor and the settings outlive the test, so work still queued is finished before the
    // settings are put back and the engine is destroyed.
    engine::services::Executor::global().waitIdle();
    engine::services::setSettings({});
  }
  engine::Engine eng;
  std::vector<nlohmann::json> lines;
  std::vector<std::string> raw;
};

TEST_F(DependencyCheckTest, TheOutcomeComesFromTheSettingsAndTheContinuationRunsOnce) {
  const std::vector<std::pair<std::string, DependencyStatus>> cases = {
      {"available", DependencyStatus::Available}, {"unavailable", DependencyStatus::Unavailable},
      {"missing", DependencyStatus::Missing}, {"updating", DependencyStatus::Updating}};
  for (const auto& [name, status] : cases) {
    engine::services::Settings s;
    s.dependency_check = name;
    engine::services::setSettings(s);
    std::atomic<int> calls{0};
    // Starts at Invalid, which no case expects, so a continuation that never ran cannot pass. Both
    // variables are atomic because it may run on a worker thread.
    std::atomic<DependencyStatus> seen{DependencyStatus::Invalid};
    auto task = engine::services::CheckAndFixDependenciesAsync();
    task.ContinueWith([&](DependencyStatus got) {
      seen = got;
      ++calls;
    });
    // The continuation refers to this pass's locals, so it must have run before the loop body
    // ends.
    engine::services::Executor::global().waitIdle();
    EXPECT_EQ(calls.load(), 1) << name;
    EXPECT_EQ(seen.load(), status) << name;
    EXPECT_TRUE(task.IsCompleted());
  }
}

TEST_F(DependencyCheckTest, AContinuationAttachedBeforeCompletionRunsOnTheCompletingThread) {
  engine::services::Task<int> task;
  std::thread::id ranOn;
  task.ContinueWith([&](int) { ranOn = std::this_thread::get_id(); });
  std::thread worker([&] { task.Complete(5); });
  // The id is taken before join(), after which the thread object no longer has one. The join also
  // makes the worker's plain write to ranOn visible here.
  const std::thread::id workerId = worker.get_id();
  worker.join();
  EXPECT_EQ(ranOn, workerId);

  // Attached afterwards, it runs at once on the attaching thread; a second completion is ignored.
  int value = 0;
  task.Complete(9);
  task.ContinueWith([&](int v) { value = v; });
  EXPECT_EQ(value, 5);
}

TEST_F(DependencyCheckTest, TheCallIsTracedAtOnceAndItsResultOnTheMainThreadAtTheNextFrame) {
  engine::services::Settings s;
  s.dependency_check = "disabled";
  engine::services::setSettings(s);
  (void)engine::services::CheckAndFixDependenciesAsync();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(raw[0], R"({"f":0,"t":0.0,"ev":"call","svc":"analytics","fn":"CheckAndFixDependenciesAsync","args":[]})");
  engine::services::Executor::global().waitIdle();
  EXPECT_EQ(lines.size(), 1u) << "nothing is written from the worker";
  eng.frame(1.0 / 60.0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["f"], 1);
  EXPECT_EQ(lines[1]["fn"], "CheckAndFixDependenciesAsync");
  EXPECT_EQ(lines[1]["result"], "disabled");
}

TEST(DependencyStatusNamesTest, EveryNameParsesBackToItsStatusAndUnknownNamesAreRefused) {
  // Walks the statuses by number, which relies on Updating being the last one and on there being
  // no gaps.
  for (int i = 0; i <= static_cast<int>(DependencyStatus::Updating); ++i) {
    auto status = static_cast<DependencyStatus>(i);
    DependencyStatus parsed;
    ASSERT_TRUE(engine::services::parseDependencyStatus(engine::services::dependencyStatusName(status), &parsed));
    EXPECT_EQ(parsed, status);
  }
  DependencyStatus parsed;
  // Case matters: the settings spell it "available", and the capitalised form is refused.
  EXPECT_FALSE(engine::services::parseDependencyStatus("Available", &parsed));
  EXPECT_FALSE(engine::services::parseDependencyStatus("", &parsed));
}

}  // namespace
