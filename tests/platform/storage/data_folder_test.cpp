/*
 * Tests where the application's files live and which paths may reach them. DataFolder holds one
 * current root for the whole process, and the text file functions resolve the paths they are given
 * against it, so the fixture points it at a temporary folder before each test. The tests cover
 * creation on first use, refused and accepted path spellings, switching roots, and the choice of
 * the default root from the environment.
 */
#include "platform/storage/data_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/platform/storage/temp_folder.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testing_storage::TempFolder;
using testing_storage::slurp;
using testing_storage::spit;

// Points the process's data folder at a fresh folder and puts the default back afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this check an empty temporary path would make the root "/data", a real location on
    // the machine.
    ASSERT_FALSE(temp.path().empty());
    // The root is a subfolder that does not exist yet. That lets a test see it being created, and
    // leaves room beside it for files that an escaping path would hit.
    root = temp.path() + "/data";
    DataFolder::setCurrent(root);
  }
  void TearDown() override { DataFolder::setCurrent(""); }

  TempFolder temp;
  std::string root;
};

TEST_F(DataFolderTest, PersistentDataPathIsTheFolderAndIsCreatedOnFirstUse) {
  EXPECT_FALSE(std::filesystem::exists(root));
  // Asking for the path is what creates the folder; setCurrent in SetUp left the disk untouched.
  EXPECT_EQ(persistentDataPath(), root);
  EXPECT_TRUE(std::filesystem::is_directory(root));
  // The data is the user's own: nobody else may list or read it.
  EXPECT_EQ(std::filesystem::status(root).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST_F(DataFolderTest, GameWritesLandInsideTheFolderAndReadBack) {
  std::string error, text;
  ASSERT_TRUE(writeTextFileAtomic("save.dat", "one", &error)) << error;
  EXPECT_EQ(slurp(root + "/save.dat"), "one");
  // The save file's own form: the folder's full path followed by "/save.dat".
  ASSERT_TRUE(readTextFile(persistentDataPath() + "/save.dat", &text, &error)) << error;
  EXPECT_EQ(text, "one");
  // Nothing has made the "events" folder, so the write has to create it on the way.
  ASSERT_TRUE(writeTextFileAtomic("events/ads.jsonl", "two", &error)) << error;
  EXPECT_EQ(slurp(root + "/events/ads.jsonl"), "two");
  EXPECT_TRUE(textFileExists("events/ads.jsonl"));
  ASSERT_TRUE(removeTextFile("events/ads.jsonl", &error)) << error;
  EXPECT_FALSE(textFileExists("events/ads.jsonl"));
}

TEST_F(DataFolderTest, PathsThatLeaveTheFolderAreRefusedAndTouchNothing) {
  // A file beside the data folder that an escaping path would reach.
  spit(temp.file("victim.txt"), "keep me");
  // Pairs a path with a word its refusal must contain. "a/.." is refused although it would end
  // inside, since any ".." part is enough. The entry with a NUL gives its length, 8 + 1 + 7 = 16,
  // because a string built from the literal alone would stop after "save.dat".
  const struct {
    std::string path;
    const char* why;
  } refused[] = {
      {"", "empty"},
      {"../victim.txt", "'..'"},
      {"events/../../victim.txt", "'..'"},
      {"a/..", "'..'"},
      {temp.file("victim.txt"), "outside the data folder"},
      {"/etc/passwd", "outside the data folder"},
      {root + "x/file", "outside the data folder"},  // a sibling whose name starts like the root
      {std::string("save.dat\0../../x", 16), "NUL"},
      {".", "itself"},
      {root, "itself"},
      {root + "/", "itself"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    // The marker shows that a refused read leaves the caller's text as it was.
    std::string error, out = "untouched";
    EXPECT_FALSE(writeTextFileAtomic(c.path, "overwritten", &error));
    EXPECT_THAT(error, HasSubstr("refused the file path"));
    EXPECT_THAT(error, HasSubstr(c.why));
    EXPECT_FALSE(readTextFile(c.path, &out, &error));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(removeTextFile(c.path, &error));
    // There is no error output here, so a refused path looks the same to the caller as a missing
    // file.
    EXPECT_FALSE(textFileExists(c.path));
  }
  EXPECT_EQ(slurp(temp.file("victim.txt")), "keep me");
}

TEST_F(DataFolderTest, HarmlessSpellingsResolveInsideTheFolder) {
  const struct {
    std::string path;
    std::string full;
  } accepted[] = {
      {"save.dat", root + "/save.dat"},
      {"./save.dat", root + "/save.dat"},
      {"a//b/./c.txt", root + "/a/b/c.txt"},
      {root + "/save.dat", root + "/save.dat"},
      {root + "//sub/./f", root + "/sub/f"},
      {"..hidden", root + "/..hidden"},  // a name that only starts with two dots
  };
  for (const auto& c : accepted) {
    std::string full, error;
    // Resolving works on the spelling alone: none of these files exists. Empty parts and "." are
    // dropped, so "a//b/./c.txt" becomes "a/b/c.txt" under the root.
    EXPECT_TRUE(DataFolder::current().resolve(c.path, &full, &error)) << c.path << ": " << error;
    EXPECT_EQ(full, c.full) << c.path;
  }
}

TEST_F(DataFolderTest, RootIsMadeAbsoluteAndTidy) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  // The working directory is changed just for this line, to show that a relative root is made
  // absolute at construction and does not follow later changes. A ".." is folded here, "x/../data"
  // giving "data", whereas the file functions refuse it.
  DataFolder relative("./x/../data/");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(relative.root(), root);
  EXPECT_EQ(DataFolder(temp.path() + "//data/.").root(), root);
}

TEST_F(DataFolderTest, ChangingTheFolderBumpsTheGeneration) {
  const auto before = DataFolder::generation();
  DataFolder::setCurrent(temp.path() + "/other");
  // Compared by order and not by exact value, because the counter is shared by the process and
  // earlier setCurrent calls have already moved it.
  EXPECT_GT(DataFolder::generation(), before);
  EXPECT_EQ(DataFolder::current().root(), temp.path() + "/other");
  std::string error;
  ASSERT_TRUE(writeTextFileAtomic("f.txt", "x", &error)) << error;
  EXPECT_TRUE(std::filesystem::exists(temp.path() + "/other/f.txt"));
  EXPECT_FALSE(std::filesystem::exists(root + "/f.txt"));
}

TEST_F(DataFolderTest, AFileWhereASubfolderShouldBeFailsClearly) {
  std::string error;
  ASSERT_TRUE(writeTextFileAtomic("events", "a file", &error)) << error;
  // "events" is already a file, so the folder the path needs cannot be made. The error gives the
  // full resolved path, and the existing file must survive the attempt.
  EXPECT_FALSE(writeTextFileAtomic("events/ads.jsonl", "x", &error));
  EXPECT_THAT(error, HasSubstr("cannot write '" + root + "/events/ads.jsonl'"));
  EXPECT_EQ(slurp(root + "/events"), "a file");
}

// The per-user default follows the desktop's convention for application data.
class DefaultRoot : public ::testing::Test {
 protected:
  // Keeps an unset variable (nullopt) apart from one set to an empty text, so that both can be
  // tested and TearDown can restore exactly what was there.
  static std::optional<std::string> get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void put(const char* name, const std::optional<std::string>& v) {
    // The last argument makes setenv replace a value that is already set; with 0 it would leave
    // the old one.
    if (v) ::setenv(name, v->c_str(), 1);
    else ::unsetenv(name);
  }
  void TearDown() override {
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
  }
  // These initialisers run when the fixture is built, before the test body changes the
  // environment, so TearDown has the real values to put back.
  std::optional<std::string> xdg = get("XDG_DATA_HOME"), home = get("HOME");
};

TEST_F(DefaultRoot, PrefersXdgDataHomeThenHome) {
  // An absolute XDG_DATA_HOME wins. When it is unset, empty or relative, the path is built from
  // HOME with ".local/share" added.
  const struct {
    std::optional<std::string> xdg, home;
    std::string expected;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/plumvane"},
      {std::nullopt, "/home/u", "/home/u/.local/share/plumvane"},
      {"", "/home/u", "/home/u/.local/share/plumvane"},
      {"relative/data", "/home/u", "/home/u/.local/share/plumvane"},  // ignored: not absolute
  };
  for (const auto& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(DataFolder::defaultRoot(), c.expected) << c.xdg.value_or("(unset)");
  }
}

}  // namespace
}  // namespace engine
