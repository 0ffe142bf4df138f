// What a person sees from `./play` without a display: `plumvane --headless --autoplay
// --until-outcome`, from the boot scene. The game's info lines stay out of the way unless asked
// for (--verbose; the trace keeps them), and the run ends with a short summary.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/program_output.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  std::string out, err;
  int status = -1;
};

Output play(const std::string& args) {
  const fs::path dir = fs::temp_directory_path() / ("plumvane-play-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string command = std::string(PLUMVANE_BINARY_DIR) + "/bin/plumvane --headless --autoplay --until-outcome --data-dir '" +
                              (dir / "data").string() + "' " + args + " 2>'" + (dir / "err.txt").string() + "'";
  const e2e::ProgramOutput run = e2e::runCommand(command);
  Output o;
  o.out = run.out;
  o.status = run.status;
  std::ifstream err(dir / "err.txt");
  std::stringstream ss;
  ss << err.rdbuf();
  o.err = ss.str();
  return o;
}

TEST(HeadlessOutput, APlayedLevelEndsWithASummaryAndNoInfoLines) {
  const Output o = play("");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.find("[info]"), std::string::npos) << o.err;
  EXPECT_EQ(o.out.rfind("Run over: the level's outcome was decided.\n", 0), 0u) << o.out;
  for (const char* line : {"\n  level    1 (levels/level01.json)\n", "\n  outcome  won\n", " (the player's)\n", " picked up\n", " frames, ",
                           " s of game time\n"})
    EXPECT_NE(o.out.find(line), std::string::npos) << "missing '" << line << "' in:\n" << o.out;
}

TEST(HeadlessOutput, TheInfoLinesComeBackWithVerboseAndStayInTheTrace) {
  const Output verbose = play("--verbose");
  ASSERT_EQ(verbose.status, 0);
  EXPECT_NE(verbose.err.find("[info] Detect goal"), std::string::npos) << verbose.err;
  EXPECT_NE(verbose.out.find("Run over:"), std::string::npos);

  const fs::path trace = fs::temp_directory_path() / ("plumvane-play-trace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  const Output traced = play("--trace '" + trace.string() + "'");
  ASSERT_EQ(traced.status, 0);
  EXPECT_EQ(traced.err.find("[info]"), std::string::npos);
  std::ifstream in(trace);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find(R"("ev":"log","level":"info","text":"Detect goal")"), std::string::npos);
  fs::remove(trace);
}

}  // namespace
