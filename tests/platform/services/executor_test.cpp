#include "platform/services/executor.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {

TEST(ExecutorTest, WaitIdleReturnsOnlyAfterAllWorkIncludingWorkStartedByWorkHasFinished) {
  engine::services::Executor executor;
  std::atomic<int> done{0};
  executor.run([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    executor.run([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++done;
    });
    ++done;
  });
  executor.waitIdle();
  EXPECT_EQ(done.load(), 2);
  EXPECT_EQ(executor.outstanding(), 0u);
}

TEST(ExecutorTest, NativelyWorkRunsOffTheMainThreadAndPostsReachTheMainThreadAtTheNextFrame) {
  if (!engine::services::Executor::hasThreads()) GTEST_SKIP() << "a build without threads";
  engine::Engine eng;
  engine::services::Executor executor;
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id workedOn;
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
