// What the readers of outside files meet: pipes, devices, folders, files too large or growing,
// links to all of these. Each gives one error naming the file at once; nothing waits and nothing
// reads past the cap.
#include "platform/storage/bounded_read.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/platform/storage/temp_folder.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testing_storage::TempFolder;
using testing_storage::spit;
namespace fs = std::filesystem;

TEST(BoundedRead, SpecialFilesAndFilesBeyondTheCapAreRefusedAtOnceNamingTheFile) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);  // no writer: a blocking open never returns
  fs::create_symlink(dir.file("pipe"), dir.file("link-to-pipe"));
  fs::create_symlink("/dev/zero", dir.file("link-to-zero"));
  fs::create_directory(dir.file("folder"));
  spit(dir.file("big"), "");
  fs::resize_file(dir.file("big"), 8ull << 30);  // sparse: 8 GB that take no room
  spit(dir.file("eleven"), "01234567890");
  fs::create_symlink(dir.file("absent"), dir.file("dangling"));

  struct Case {
    std::string path;
    ReadFailure failure;
    const char* reason;
  };
  const Case cases[] = {
      {dir.file("pipe"), ReadFailure::NotRegular, "it is a named pipe, not a file"},
      {dir.file("link-to-pipe"), ReadFailure::NotRegular, "it is a named pipe, not a file"},
      {dir.file("link-to-zero"), ReadFailure::NotRegular, "it is a character device, not a file"},
      {"/dev/zero", ReadFailure::NotRegular, "it is a character device, not a file"},
      {dir.file("folder"), ReadFailure::NotRegular, "it is a folder, not a file"},
      {dir.file("big"), ReadFailure::TooLarge, "it is 8589934592 bytes, more than the 10 allowed"},
      {dir.file("eleven"), ReadFailure::TooLarge, "it is 11 bytes, more than the 10 allowed"},
      // Kernel files report no size: the cap holds while reading.
      {"/proc/self/maps", ReadFailure::TooLarge, "it holds more than the 10 bytes allowed"},
      {dir.file("absent"), ReadFailure::Missing, "No such file or directory"},
      {dir.file("dangling"), ReadFailure::Missing, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    std::string out = "untouched", error;
    ReadFailure failure = ReadFailure::None;
    EXPECT_FALSE(readRegularFile(c.path, 10, &out, &error, &failure));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(error, "cannot read '" + c.path + "': " + c.reason);
    EXPECT_EQ(out, "untouched");
  }
}

TEST(BoundedRead, AFileUpToTheCapIsReadWholeThroughALink) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string text(40000, 'x');  // several reads' worth
  spit(dir.file("file"), text);
  fs::create_symlink(dir.file("file"), dir.file("link"));
  for (const std::string& path : {dir.file("file"), dir.file("link")}) {
    std::string out, error;
    ReadFailure failure = ReadFailure::Access;
    ASSERT_TRUE(readRegularFile(path, text.size(), &out, &error, &failure)) << error;
    EXPECT_EQ(out, text);
    EXPECT_EQ(failure, ReadFailure::None);
  }
  std::string out, error;
  EXPECT_FALSE(readRegularFile(dir.file("file"), text.size() - 1, &out, &error));
  EXPECT_TRUE(readRegularFile("/proc/self/maps", 1 << 20, &out, &error)) << error;
  EXPECT_THAT(out, HasSubstr("/"));
}

}  // namespace
}  // namespace engine
