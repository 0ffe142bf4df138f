// One game per data folder, and the clean-up of what a killed save left in it.
#include "platform/storage/data_folder_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/storage/text_file.h"
#include "platform/storage/text_file_internal.h"
#include "tests/platform/storage/temp_folder.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;
using testing_storage::TempFolder;
using testing_storage::slurp;
using testing_storage::spit;
namespace fs = std::filesystem;

// The lock is on an open file, not on the process: a second lock in this process stands for
// the second game.
TEST(DataFolderLock, ASecondHolderIsRefusedNamingTheFolderUntilTheFirstLetsGo) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string folder = dir.file("data/inner");  // created by the lock
  DataFolderLock first, second;
  std::string message;
  ASSERT_EQ(first.acquire(folder, &message), DataFolderLock::Outcome::Held) << message;
  EXPECT_TRUE(fs::is_regular_file(folder + "/" + DataFolderLock::kFileName));

  EXPECT_EQ(second.acquire(folder, &message), DataFolderLock::Outcome::Busy);
  EXPECT_FALSE(second.held());
  EXPECT_THAT(message, HasSubstr("the data folder '" + folder + "' is in use by another game"));

  first.release();
  EXPECT_EQ(second.acquire(folder, &message), DataFolderLock::Outcome::Held) << message;
  EXPECT_TRUE(fs::exists(folder + "/" + DataFolderLock::kFileName)) << "the lock file stays";
  {
    DataFolderLock scoped;
    EXPECT_EQ(scoped.acquire(dir.file("other"), &message), DataFolderLock::Outcome::Held) << "another folder is free";
  }
  DataFolderLock again;
  EXPECT_EQ(again.acquire(dir.file("other"), &message), DataFolderLock::Outcome::Held) << "the end of a holder frees it";
}

TEST(DataFolderLock, ALinkInTheLockFilesPlaceIsNotFollowed) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  spit(dir.file("elsewhere"), "someone's file");
  fs::create_symlink(dir.file("elsewhere"), dir.file(DataFolderLock::kFileName));
  DataFolderLock lock;
  std::string message;
  EXPECT_EQ(lock.acquire(dir.path(), &message), DataFolderLock::Outcome::Unavailable);
  EXPECT_THAT(message, HasSubstr(dir.file(DataFolderLock::kFileName)));
  EXPECT_EQ(slurp(dir.file("elsewhere")), "someone's file");
}

TEST(DataFolderLock, OnlyTheTemporaryFilesOfTheNamedWritesAreRemoved) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const char* leftovers[] = {".save.dat.tmp-4242-1", ".save.dat.tmp-1-17", ".prefs.json.tmp-99-3"};
  const char* kept[] = {
      "save.dat",
      ".save.dat.tmp-4242",         // no counter
      ".save.dat.tmp-42a-1",        // not a number
      ".save.dat.tmp--1",           // no process id
      "save.dat.tmp-1-1",           // not hidden
      ".other.dat.tmp-1-1",         // another file's
      ".save.dat.tmp-1-1.png",      // more after the pattern
  };
  for (const char* name : leftovers) spit(dir.file(name), "half a save");
  for (const char* name : kept) spit(dir.file(name), "x");
  fs::create_directory(dir.file(".save.dat.tmp-5-5"));  // a folder of that name is not ours
  spit(dir.file("target"), "not to be touched");
  fs::create_symlink(dir.file("target"), dir.file(".save.dat.tmp-6-6"));
  fs::create_directory(dir.file("events"));
  spit(dir.file("events/.save.dat.tmp-7-7"), "in a subfolder");

  EXPECT_THAT(removeLeftoverTemporaries(dir.path(), {"save.dat", "prefs.json"}),
              UnorderedElementsAre(".save.dat.tmp-4242-1", ".save.dat.tmp-1-17", ".prefs.json.tmp-99-3"));
  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(dir.file(name))) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dir.file(name))) << name;
  EXPECT_TRUE(fs::is_directory(dir.file(".save.dat.tmp-5-5")));
  EXPECT_TRUE(fs::is_symlink(dir.file(".save.dat.tmp-6-6")));
  EXPECT_EQ(slurp(dir.file("target")), "not to be touched");
  EXPECT_TRUE(fs::exists(dir.file("events/.save.dat.tmp-7-7")));
}

// The pattern the clean-up looks for is the one the atomic write makes (its error names the
// temporary file it could not create).
TEST(DataFolderLock, TheCleanUpKnowsTheNamesTheAtomicWriteUses) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  for (const char* target : {"save.dat", "prefs.json"}) {
    detail::failNextWriteAt(detail::WriteStep::CreateTemporary, EIO);
    std::string error;
    ASSERT_FALSE(writeTextFileAtomicExactPath(dir.file(target), "record", &error));
    const std::string marker = "temporary file '" + dir.path() + "/";
    const auto at = error.find(marker);
    ASSERT_NE(at, std::string::npos) << error;
    const std::string name = error.substr(at + marker.size(), error.find('\'', at + marker.size()) - at - marker.size());
    EXPECT_TRUE(isTemporaryOfAtomicWrite(name, target)) << name;
    EXPECT_FALSE(isTemporaryOfAtomicWrite(name, "other.dat")) << name;
  }
}

}  // namespace
}  // namespace engine
