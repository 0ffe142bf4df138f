// `--content DIR` with a copy of the content folder: the copy's files are read, and the build's
// generated content (sounds, the font atlas), which a copy does not hold, is still found.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

TEST(ContentFolder, ACopyOfTheContentFindsTheGeneratedFilesAndItsOwnEdits) {
  const fs::path dir = fs::temp_directory_path() / ("plumvane-content-copy-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(fs::path(PLUMVANE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
  // An edit only the copy has: the first enemy of the first level gets a name of its own.
  const fs::path level = dir / "content/levels/level01.json";
  std::string text = slurp(level);
  const std::string kind = R"("kind": "enemy")";
  const std::size_t at = text.find(kind);
  ASSERT_NE(at, std::string::npos);
  text.insert(at + kind.size(), R"(, "name": "CopyEnemy")");
  std::ofstream(level) << text;

  const fs::path out = dir / "trace.jsonl", err = dir / "stderr.txt";
  const std::string command = std::string("'").append(PLUMVANE_PROGRAM) + "' --headless --scene Gameplay --frames 60 --content '" +
                              (dir / "content").string() + "' --data-dir '" + (dir / "data").string() + "' --trace '" +
                              out.string() + "' 2> '" + err.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << slurp(err);
  EXPECT_THAT(slurp(err), Not(HasSubstr("not found")));
  EXPECT_THAT(slurp(out), HasSubstr("/Track/CopyEnemy\""));
  fs::remove_all(dir);
}

}  // namespace
