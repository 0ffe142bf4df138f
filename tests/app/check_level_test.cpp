// `plumvane --check-level`: a sound level is played and measured, a broken one or one the bot
// cannot win fails, each with a line that says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// The tests run the built program as a child process through check() and judge it only by its exit
// status and printed text. A level comes from a path, a generated:N name, or JSON text that
// LevelFile writes to disk for the length of one check.
struct Checked {
  // Stays -1 when the pipe cannot open or the command does not exit normally, so it matches
  // neither the 0 nor the 1 the tests expect.
  int exit = -1;
  std::string out;  // stdout and stderr together
};

Checked check(const std::string& what) {
  Checked c;
  // popen captures stdout only, so 2>&1 brings the error lines into the same text.
  const std::string command = std::string("'").append(PLUMVANE_PROGRAM) + "' --check-level '" + what + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return c;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) c.out.append(buffer, n);
  // The output is read to its end first, so the child cannot stall on a full pipe; pclose then
  // waits for it and gives its status.
  const int status = pclose(pipe);
  if (WIFEXITED(status)) c.exit = WEXITSTATUS(status);
  return c;
}

// A level file of its own in a fresh folder, removed at the end.
struct LevelFile {
  explicit LevelFile(const std::string& text)
      : path(fs::temp_directory_path() / ("plumvane-check-level-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json")) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program reads it.
    std::ofstream(path) << text;
  }
  ~LevelFile() { fs::remove(path); }
  const fs::path path;
};

TEST(CheckLevel, ASoundLevelIsPlayedByTheBotAndTheModelsAndPasses) {
  for (const std::string& what : {std::string(PLUMVANE_SOURCE_DIR) + "/content/levels/level01.json", std::string("generated:9")}) {
    const Checked c = check(what);
    EXPECT_EQ(c.exit, 0) << c.out;
    EXPECT_THAT(c.out, HasSubstr(what + ": length "));
    EXPECT_THAT(c.out, HasSubstr("bot won with "));
    EXPECT_THAT(c.out, HasSubstr(" of 20 models lost)"));
  }
}

TEST(CheckLevel, ABrokenOrUnwinnableLevelFailsWithWhatIsWrong) {
  struct Case {
    const char* what;
    std::string text;  // empty: no file, `what` is the name given
    std::string says;
  };
  // Well-formed, so it gets past parsing and fails only in play: one glove against a boss of 500.
  const std::string tooStrong = R"({"trackLength": 40, "bossNumber": 500, "items": [{"kind": "glove", "z": 15, "x": 0}]})";
  for (const Case& c : {
           Case{"a misspelt key", R"({"trackLength": 40, "bossNumber": 1, "items": [{"kind": "enemy", "z": 20, "nubmer": 3}]})",
                R"(: item 1 of 1: unknown key "nubmer")"},
           Case{"not JSON", "{\"trackLength\": 40,", "not valid JSON"},
           Case{"a boss no route can beat", tooStrong, "the bot did not win it (lost)"},
           Case{"generated:0", "", "generated:0: not a generated level"},
           Case{"/nowhere/level.json", "", "cannot read the level file: cannot read '/nowhere/level.json'"},
       }) {
    if (c.text.empty()) {
      const Checked r = check(c.what);
      EXPECT_EQ(r.exit, 1) << c.what << "\n" << r.out;
      EXPECT_THAT(r.out, HasSubstr(c.says)) << c.what;
      continue;
    }
    // Cases share one path, since it is built from process id and test name; each file is removed
    // before the next case writes its own.
    LevelFile file(c.text);
    const Checked r = check(file.path.string());
    EXPECT_EQ(r.exit, 1) << c.what << "\n" << r.out;
    EXPECT_THAT(r.out, HasSubstr(c.says)) << c.what;
    EXPECT_THAT(r.out, HasSubstr(file.path.string())) << c.what << ": the message names the file";
  }
}

}  // namespace
