// The browser's copy of the services' records stays short: cut to the newest whole lines.
#include "app/web/service_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder under the system's temp directory. The name joins the run's
// random seed and the test's name, so tests of one run do not share files. SetUp also deletes the
// folder first, because a run that was killed never reached TearDown.
class ServiceRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plumvane-records-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "ads.jsonl").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& text) const {
    // Binary mode keeps '\n' as one byte on every platform; the limits below are counted in bytes.
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string file_;
};

TEST_F(ServiceRecordsTest, CutsToTheNewestWholeLinesOnceOverTheLimit) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t limit;
    std::size_t keep;
    std::string expected;
  };
  // A line such as {"a":1} is 8 bytes with its newline. In the third case 26 bytes exceed 16, and
  // the newest 12 begin inside the 10-byte middle line, so only the last 8 remain. In the fourth
  // the 4 torn bytes do not use up any of the 16 to keep: both whole lines survive.
  const Case cases[] = {
      {"within the limit: untouched", "{\"a\":1}\n{\"b\":2}\n", 64, 8, "{\"a\":1}\n{\"b\":2}\n"},
      {"over: the newest lines that fit", "{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n", 16, 16, "{\"b\":2}\n{\"c\":3}\n"},
      {"a cut in a line drops that line", "{\"a\":1}\n{\"bb\":22}\n{\"c\":3}\n", 16, 12, "{\"c\":3}\n"},
      {"a torn last line goes with the cut", "{\"a\":1}\n{\"b\":2}\n{\"c\"", 16, 16, "{\"a\":1}\n{\"b\":2}\n"},
      {"no line fits: empty", "{\"aaaaaaaaaaaa\":1}\n", 8, 4, ""},
  };
  for (const Case& c : cases) {
    write(c.text);
    std::string error;
    EXPECT_TRUE(app::web::trimRecordFile(file_, c.limit, c.keep, &error)) << c.name << ": " << error;
    EXPECT_EQ(read(), c.expected) << c.name;
    // The side file must be gone after every case, also when nothing was cut.
    EXPECT_FALSE(fs::exists(file_ + ".trim")) << c.name;
  }
}

TEST_F(ServiceRecordsTest, AMissingFileIsFineAndAnUnreadableOneIsNamed) {
  std::string error;
  EXPECT_TRUE(app::web::trimRecordFile((dir_ / "none.jsonl").string(), 4, 2, &error)) << error;
  // A folder where the file should be: it cannot be read as one, and is left alone.
  const std::string folder = (dir_ / "folder.jsonl").string();
  fs::create_directories(folder);
  for (int i = 0; i < 64; ++i) std::ofstream(folder + "/f" + std::to_string(i)) << "x";
  EXPECT_FALSE(app::web::trimRecordFile(folder, 4, 2, &error));
  // The message has to carry the path, so that a log tells which file failed.
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(ServiceRecords, OnlyTheServicesRecordFilesAreRecords) {
  // The false rows each break one condition: the extension, a file directly in the folder, a name
  // before the extension, the root, or the exact folder name.
  const struct {
    const char* path;
    bool record;
  } cases[] = {
      {"/data/services/ads.jsonl", true},
      {"/data/services/analytics.jsonl", true},
      {"/data/save.dat", false},
      {"/data/services/ads.json", false},
      {"/data/services/sub/ads.jsonl", false},
      {"/data/services/.jsonl", false},
      {"/other/services/ads.jsonl", false},
      {"/data/servicesX/ads.jsonl", false},
  };
  for (const auto& c : cases) EXPECT_EQ(app::web::isServiceRecord(c.path, "/data"), c.record) << c.path;
}

}  // namespace
