// `--content DIR` with a copy of the content folder: the copy's files are read, and the build's
// generated content (sounds, the font atlas), which a copy does not hold, is still found.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A copy of the content in a fresh folder of its own, removed at the end of the test.
struct ContentCopy {
  ContentCopy() : dir(fs::temp_directory_path() / ("plumvane-content-copy-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(PLUMVANE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
  }
  ~ContentCopy() { fs::remove_all(dir); }
  // Replaces the first `from` in a file of the copy by `to`; false if it has no `from`.
  bool replaceFirst(const std::string& file, const std::string& from, const std::string& to) const {
    const fs::path path = dir / "content" / file;
    std::string text = slurp(path);
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(path) << text;
    return true;
  }
  // Runs the program on the copy; its exit status, and its trace and stderr in `out` and `err`.
  int run(const std::string& options) const {
    const std::string command = std::string("'").append(PLUMVANE_PROGRAM) + "' --headless " + options + " --content '" +
                                (dir / "content").string() + "' --data-dir '" + (dir / "data").string() + "' --trace '" +
                                out.string() + "' 2> '" + err.string() + "'";
    return std::system(command.c_str());
  }
  const fs::path dir;
  const fs::path out = dir / "trace.jsonl", err = dir / "stderr.txt";
};

TEST(ContentFolder, ACopyOfTheContentFindsTheGeneratedFilesAndItsOwnEdits) {
  ContentCopy copy;
  // An edit only the copy has: the first enemy of the first level gets a name of its own.
  const fs::path level = copy.dir / "content/levels/level01.json";
  std::string text = slurp(level);
  const std::string kind = R"("kind": "enemy")";
  const std::size_t at = text.find(kind);
  ASSERT_NE(at, std::string::npos);
  text.insert(at + kind.size(), R"(, "name": "CopyEnemy")");
  std::ofstream(level) << text;

  ASSERT_EQ(copy.run("--scene Gameplay --frames 60"), 0) << slurp(copy.err);
  EXPECT_THAT(slurp(copy.err), Not(HasSubstr("not found")));
  EXPECT_THAT(slurp(copy.out), HasSubstr("/Track/CopyEnemy\""));
}

// A designer's mistake in a level file is reported once, by the file, item and key; the game's
// later checks do not add a second error that blames the order of the scene's objects. The
// headless run stops there with a failure, so that a script cannot take it for a lost game.
TEST(ContentFolder, ALevelFileThatCannotBeLaidOutGivesOneErrorNamingTheFileAndKey) {
  ContentCopy copy;
  ASSERT_TRUE(copy.replaceFirst("levels/level01.json", R"("trackLength": 190,)", R"("trackLength": 1e39,)"));

  const int status = copy.run("--frames 120");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << slurp(copy.err);
  const std::string err = slurp(copy.err);
  EXPECT_THAT(err, HasSubstr("[error] cannot lay out the level: levels/level01.json: \"trackLength\" is 1e+39, outside a float's range"));
  EXPECT_THAT(err, Not(HasSubstr("should play")));
  EXPECT_THAT(slurp(copy.out), HasSubstr(R"("reason":"level-error")"));
}

TEST(ContentFolder, AMisspeltKeyEndsAnAutoplayedRunWithAFailureNotALostGame) {
  ContentCopy copy;
  ASSERT_TRUE(copy.replaceFirst("levels/level02.json", R"("number":)", R"("nubmer":)"));
  // Level 2 plays for a save at level 2.
  fs::create_directories(copy.dir / "data");
  const std::string save = std::string("echo '{\"level\": 2}' | '").append(PLUMVANE_SAVE_PROGRAM) + "' write '" +
                           (copy.dir / "data" / "save.dat").string() + "'";
  ASSERT_EQ(std::system(save.c_str()), 0);

  const int status = copy.run("--scene Gameplay --autoplay --until-outcome");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  const std::string err = slurp(copy.err);
  EXPECT_THAT(err, HasSubstr("plumvane: cannot lay out the level: levels/level02.json: item "));
  EXPECT_THAT(err, HasSubstr(R"(unknown key "nubmer")"));
  const std::string trace = slurp(copy.out);
  EXPECT_THAT(trace, HasSubstr(R"("reason":"level-error")"));
  EXPECT_THAT(trace, Not(HasSubstr(R"("outcome":"lost")")));
}

}  // namespace
