/*
 * Checks the exact-path file helpers against real files, with atomic replacement at the centre:
 * after a success only the new text is there, after a failure only the old. Tests on the fixture
 * work in a fresh temporary folder while an after-write hook collects the reported paths in a
 * shared list. Failures come from an injected fault or from the system itself, such as a file-size
 * limit. Tests then compare the bytes on disk, the names left in the folder, the error text and,
 * in some, the reported paths.
 */
#include "platform/storage/text_file.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "platform/storage/text_file_internal.h"
#include "tests/platform/storage/temp_folder.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testing::ElementsAre;
using testing_storage::TempFolder;
using testing_storage::slurp;
using testing_storage::spit;

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    // The hook that was installed before is kept here so that TearDown can put it back for
    // whatever runs next.
    previousHook = setAfterWriteHook([this](const std::string& path) { changed.push_back(path); });
  }
  void TearDown() override {
    // A fault armed by a test that stopped before its write would otherwise still be waiting for
    // the next test's write.
    detail::clearWriteFault();
    // The test's hook captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    setAfterWriteHook(std::move(previousHook));
  }

  TempFolder dir;
  std::vector<std::string> changed;
  AfterWriteHook previousHook;
};

TEST_F(AtomicWrite, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const std::string path = dir.file("save.dat");
  spit(path, "an older and much longer text than the new one");
  std::string error;
  ASSERT_TRUE(writeTextFileAtomicExactPath(path, "new", &error)) << error;
  EXPECT_EQ(slurp(path), "new");
  EXPECT_THAT(dir.names(), ElementsAre("save.dat"));
  EXPECT_THAT(changed, ElementsAre(path));

  std::string read;
  ASSERT_TRUE(readTextFileExactPath(path, &read, &error)) << error;
  EXPECT_EQ(read, "new");
}

TEST_F(AtomicWrite, WritesEmptyAndBinaryTextExactly) {
  const std::string path = dir.file("f");
  // The length is given because the text holds a zero byte: built from the literal alone, the
  // string would end after "a". The six bytes also include a carriage return and newline pair,
  // which a text-mode translation could alter, and 0xff, which is not valid UTF-8.
  const std::string bytes("a\0b\r\n\xff", 6);
  std::string error, read;
  ASSERT_TRUE(writeTextFileAtomicExactPath(path, bytes, &error)) << error;
  ASSERT_TRUE(readTextFileExactPath(path, &read, &error)) << error;
  EXPECT_EQ(read, bytes);
  ASSERT_TRUE(writeTextFileAtomicExactPath(path, "", &error)) << error;
  ASSERT_TRUE(readTextFileExactPath(path, &read, &error)) << error;
  EXPECT_EQ(read, "");
}

// A failure at any step leaves the old file as it was, removes the temporary file, reports
// no change to the hook and says which file failed and why.
TEST_F(AtomicWrite, FailureAtAnyStepKeepsTheOldFile) {
  const struct {
    detail::WriteStep step;
    int errnoValue;
    const char* stepText;
  } cases[] = {
      {detail::WriteStep::CreateTemporary, EACCES, "cannot create the temporary file"},
      {detail::WriteStep::Write, ENOSPC, "writing the temporary file failed"},
      {detail::WriteStep::Flush, EIO, "flushing the temporary file failed"},
      {detail::WriteStep::Close, EIO, "closing the temporary file failed"},
      {detail::WriteStep::Rename, EXDEV, "replacing the file failed"},
  };
  const std::string path = dir.file("prefs.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stepText);
    // Each pass starts from the same old file. spit writes through a plain stream and not through
    // the code under test, so it neither uses up the fault nor adds to the reported paths.
    spit(path, "old contents");
    changed.clear();
    detail::failNextWriteAt(c.step, c.errnoValue);
    std::string error;
    EXPECT_FALSE(writeTextFileAtomicExactPath(path, "new contents", &error));
    EXPECT_THAT(error, HasSubstr("'" + path + "'"));
    EXPECT_THAT(error, HasSubstr(c.stepText));
    EXPECT_THAT(error, HasSubstr(std::strerror(c.errnoValue)));
    EXPECT_EQ(slurp(path), "old contents");
    EXPECT_THAT(dir.names(), ElementsAre("prefs.json"));
    EXPECT_TRUE(changed.empty());
  }
  // The fault fires once: the next write goes through.
  std::string error;
  EXPECT_TRUE(writeTextFileAtomicExactPath(path, "new contents", &error)) << error;
  EXPECT_EQ(slurp(path), "new contents");
}

// A real failure in the middle of writing: the file-size limit stops the write after part of
// the text has reached the temporary file (this works even for root, unlike a read-only folder).
TEST_F(AtomicWrite, FileSizeLimitHitMidWriteKeepsTheOldFile) {
  const std::string path = dir.file("save.dat");
  spit(path, "old contents");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards without special rights.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process. With the signal ignored, the write that passes the limit
  // fails with EFBIG instead, which is the error checked below.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The text is 65536 bytes against a limit of 4096. The result is only stored here and checked
  // after the limit is restored, because the limit applies to every file this process writes,
  // including a test log.
  const bool written = writeTextFileAtomicExactPath(path, std::string(64 * 1024, 'x'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_THAT(error, HasSubstr("writing the temporary file failed"));
  EXPECT_THAT(error, HasSubstr(std::strerror(EFBIG)));
  EXPECT_EQ(slurp(path), "old contents");
  EXPECT_THAT(dir.names(), ElementsAre("save.dat"));
}

TEST_F(AtomicWrite, WriteIntoAMissingFolderFailsNamingTheFile) {
  const std::string path = dir.file("missing/save.dat");
  std::string error;
  EXPECT_FALSE(writeTextFileAtomicExactPath(path, "x", &error));
  EXPECT_THAT(error, HasSubstr("'" + path + "'"));
  EXPECT_THAT(error, HasSubstr(std::strerror(ENOENT)));
}

TEST_F(AtomicWrite, PathThatNamesNoFileIsRefused) {
  std::string error;
  EXPECT_FALSE(writeTextFileAtomicExactPath(dir.path() + "/", "x", &error));
  EXPECT_THAT(error, HasSubstr("names no file"));
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(AtomicWrite, ReadOfAMissingFileFailsAndLeavesTheOutputAlone) {
  // The output starts with a recognisable value, so a read that cleared it before failing would be
  // noticed.
  std::string out = "unchanged", error;
  EXPECT_FALSE(readTextFileExactPath(dir.file("nothing.txt"), &out, &error));
  EXPECT_EQ(out, "unchanged");
  EXPECT_THAT(error, HasSubstr(dir.file("nothing.txt")));
  EXPECT_THAT(error, HasSubstr(std::strerror(ENOENT)));
  EXPECT_FALSE(fileExistsExactPath(dir.file("nothing.txt")));
}

TEST_F(AtomicWrite, RenameAndRemoveReportTheirChanges) {
  const std::string a = dir.file("a"), b = dir.file("b");
  spit(a, "A");
  spit(b, "B");
  std::string error;
  ASSERT_TRUE(renameFileExactPath(a, b, &error)) << error;
  EXPECT_EQ(slurp(b), "A");
  EXPECT_FALSE(fileExistsExactPath(a));
  ASSERT_TRUE(removeFileExactPath(b, &error)) << error;
  EXPECT_FALSE(fileExistsExactPath(b));
  EXPECT_TRUE(removeFileExactPath(b, &error)) << "removing a missing file is not an error";
  // The two files made with spit do not appear, as it bypasses the hook. The rename and both
  // removals together account for exactly these three reports, in this order.
  EXPECT_THAT(changed, ElementsAre(a, b, b));
  EXPECT_FALSE(renameFileExactPath(a, b, &error));
  EXPECT_THAT(error, HasSubstr(std::strerror(ENOENT)));
}

TEST_F(AtomicWrite, MakeFoldersCreatesEveryLevelAndRefusesAFileInTheWay) {
  std::string error;
  ASSERT_TRUE(makeFolders(dir.file("a/b/c"), &error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
  EXPECT_TRUE(makeFolders(dir.file("a/b/c"), &error)) << "an existing folder is fine";
  spit(dir.file("plain"), "x");
  EXPECT_FALSE(makeFolders(dir.file("plain"), &error));
  EXPECT_THAT(error, HasSubstr("in the way"));
  // Here the obstacle is a parent and not the last part of the path, and the error still has to
  // name the full path asked for.
  EXPECT_FALSE(makeFolders(dir.file("plain/sub"), &error));
  EXPECT_THAT(error, HasSubstr(dir.file("plain/sub")));
}

}  // namespace
}  // namespace engine
