/*
 * Checks when and where queued work runs: not inside run(), but in queue order by the time
 * waitIdle() returns. Where threads exist it runs off the main thread, and what it posts to the
 * engine waits for the next frame.
 */
#include "platform/services/executor.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {

TEST(ExecutorTest, WorkWaitsForTheFrameBoundaryAndThenRunsInQueueOrderWhateverItsLength) {
  engine::services::Executor executor;
  std::mutex m;
  std::string order;
  auto note = [&](char c) {
    std::lock_guard<std::mutex> hold(m);
    order += c;
  };
  executor.run([&] {
    // The sleep makes the first piece the slowest, so if the pieces ran side by side, b would be
    // noted before a.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    note('a');
    executor.run([&] { note('c'); });  // queued by work: runs in the same wait, after the rest
  });
  executor.run([&] { note('b'); });
  // The third piece is not counted yet, because it is queued only when the first one runs.
  EXPECT_EQ(executor.outstanding(), 2u);
  EXPECT_EQ(order, "") << "nothing runs inside run()";
  executor.waitIdle();
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(executor.outstanding(), 0u);
}

TEST(ExecutorTest, NativelyWorkRunsOffTheMainThreadAndItsPostsReachTheMainThreadAtTheNextFrame) {
  if (!engine::services::Executor::hasThreads()) GTEST_SKIP() << "a build without threads";
  engine::Engine eng;
  engine::services::Executor executor;
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id workedOn;
  // A default id belongs to no thread, so it doubles as "not run yet".
  std::thread::id postedOn;
  executor.run([&] {
    workedOn = std::this_thread::get_id();
    eng.postToMainThread([&] { postedOn = std::this_thread::get_id(); });
  });
  executor.waitIdle();
  EXPECT_NE(workedOn, main);
  EXPECT_EQ(postedOn, std::thread::id()) << "posts wait for the frame";
  eng.frame(1.0 / 60.0);
  EXPECT_EQ(postedOn, main);
}

}  // namespace
