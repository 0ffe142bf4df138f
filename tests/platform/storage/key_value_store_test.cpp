/*
 * Exercises a typed key-value store that writes its JSON file on every change, and checks that no
 * content of that file is lost when reading or writing goes wrong. Each test works on prefs.json
 * in its own temporary folder, and a second store opened on the same path stands for a restart.
 * The file is read on a store's first use, so tests prepare the file or arm a read fault before
 * that. Log lines are captured so that the number and wording of warnings can be checked. The last
 * tests cover the process-wide shared store, which depends on the current data folder.
 */
#include "platform/storage/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/text_file_internal.h"
#include "tests/platform/storage/temp_folder.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testing::ElementsAre;
using testing_storage::TempFolder;
using testing_storage::slurp;
using testing_storage::spit;

struct Logged {
  LogLevel level;
  std::string text;
};

// Gives each test an empty folder, a path inside it that does not exist yet, and a record of what
// was logged.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    path = dir.file("prefs.json");
    log::setStderrEnabled(false);
    // The capture refers to this fixture, so the previous one is kept and must be put back before
    // the fixture goes away.
    previousCapture = log::setCapture([this](LogLevel level, const std::string& text) { logged.push_back({level, text}); });
  }
  void TearDown() override {
    // A fault armed by a test that ended early would otherwise strike the first write of a later
    // test.
    detail::clearWriteFault();
    log::setCapture(std::move(previousCapture));
    log::setStderrEnabled(true);
  }
  // What a new run of the application would read from the same file.
  KeyValueStore reopened() const { return KeyValueStore(path); }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& l : logged)
      if (l.level != LogLevel::Info) out.push_back(l.text);
    return out;
  }

  TempFolder dir;
  std::string path;
  std::vector<Logged> logged;
  log::Capture previousCapture;
};

// Reading must not create the file: a missing file is a normal first start, so there is no warning
// either.
TEST_F(KeyValueStoreTest, FreshStoreGivesDefaultsAndWritesNothing) {
  KeyValueStore store(path);
  EXPECT_EQ(store.GetInt("Sfx", 1), 1);
  EXPECT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_EQ(store.GetString("Name", "none"), "none");
  EXPECT_FALSE(store.HasKey("Sfx"));
  EXPECT_TRUE(dir.names().empty());
  EXPECT_TRUE(warnings().empty());
}

TEST_F(KeyValueStoreTest, EverySetSurvivesARestartWithoutSave) {
  {
    KeyValueStore store(path);
    store.SetInt("Music", 0);
    store.SetInt("Big", std::numeric_limits<std::int32_t>::min());
    store.SetFloat("Volume", 0.1f);
    store.SetString("Name", "Zoë \"the\" runner\n");
    // No Save(), no destructor work: the writes are already on disk.
  }
  KeyValueStore store = reopened();
  EXPECT_EQ(store.GetInt("Music", 1), 0);
  EXPECT_EQ(store.GetInt("Big"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.GetFloat("Volume"), 0.1f);
  EXPECT_EQ(store.GetString("Name"), "Zoë \"the\" runner\n");
  EXPECT_TRUE(store.HasKey("Music"));
}

TEST_F(KeyValueStoreTest, FileIsOneTypedKeyALineWithShortFloats) {
  // The keys are set as Sfx, Volume, Name but the file lists them sorted by name, so its text does
  // not depend on the order of the calls.
  KeyValueStore store(path);
  store.SetInt("Sfx", 1);
  store.SetFloat("Volume", 0.1f);
  store.SetString("Name", "Ann");
  EXPECT_EQ(slurp(path),
            "{\n"
            "  \"Name\": {\"string\":\"Ann\"},\n"
            "  \"Sfx\": {\"int\":1},\n"
            "  \"Volume\": {\"float\":0.1}\n"
            "}\n");
}

TEST_F(KeyValueStoreTest, FloatsRoundTripExactlyIncludingNanAndInfinities) {
  // The values sit at the edges of the float format: 1/3 needs nine digits to come back exactly,
  // 16777217 is rounded to 16777216 already in the literal, 3.4028235e38 is the largest finite
  // float and 1e-45 stands for the smallest one above zero.
  const float values[] = {0.f, -0.f, 1.f / 3.f, 16777217.f, 3.4028235e38f, 1e-45f, -2.5f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  {
    KeyValueStore store(path);
    for (std::size_t i = 0; i < std::size(values); ++i) store.SetFloat(std::string("f").append(std::to_string(i)), values[i]);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  }
  KeyValueStore store = reopened();
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // The default 42 is not among the values, so a key that was lost shows up as a mismatch.
    const float got = store.GetFloat(std::string("f").append(std::to_string(i)), 42.f);
    EXPECT_EQ(got, values[i]) << i;
    // -0 compares equal to 0, so only the sign bit shows whether the minus survived.
    EXPECT_EQ(std::signbit(got), std::signbit(values[i])) << i;
  }
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  EXPECT_TRUE(warnings().empty());
}

// A key holds one value of one type. Asking for another type gives the caller's default, as if the
// key were missing, with no conversion; setting another type replaces the old value.
TEST_F(KeyValueStoreTest, TypesAreKeptApart) {
  KeyValueStore store(path);
  store.SetInt("k", 5);
  EXPECT_EQ(store.GetFloat("k", -1.f), -1.f);
  EXPECT_EQ(store.GetString("k", "d"), "d");
  store.SetString("k", "text");  // replaces the integer
  EXPECT_EQ(store.GetInt("k", 7), 7);
  EXPECT_EQ(reopened().GetString("k"), "text");
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllAreWrittenThrough) {
  {
    KeyValueStore store(path);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
  }
  {
    KeyValueStore store = reopened();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    store.DeleteAll();
  }
  EXPECT_FALSE(reopened().HasKey("b"));
  // Deleting everything leaves a valid empty object on disk; the file itself stays.
  EXPECT_EQ(slurp(path), "{}\n");
}

TEST_F(KeyValueStoreTest, HandEditedFileIsRead) {
  // JSON has no number for infinity, so it is given as a string inside the float entry. The
  // spacing and the exponent form differ from what the store writes and must still be read.
  spit(path, R"({"Sfx":{"int":0}, "Volume":{"float":1e-1}, "Name":{"string":"x"}, "F":{"float":"-inf"}})");
  KeyValueStore store(path);
  EXPECT_EQ(store.GetInt("Sfx", 1), 0);
  EXPECT_EQ(store.GetFloat("Volume"), 0.1f);
  EXPECT_EQ(store.GetString("Name"), "x");
  EXPECT_EQ(store.GetFloat("F"), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(warnings().empty());
  EXPECT_THAT(dir.names(), ElementsAre("prefs.json"));
}

TEST_F(KeyValueStoreTest, FileThatIsNotJsonIsKeptAsideNeverLost) {
  const std::string damaged = "{\"Sfx\":{\"int\":0}, garbage";
  // Three kinds of damage: broken syntax, valid JSON that is not an object, and an empty file. An
  // empty file counts as damaged, unlike a missing one.
  for (const std::string& text : {damaged, std::string("[1,2]"), std::string("")}) {
    SCOPED_TRACE(text);
    spit(path, text);
    // Without this the copy from the previous pass would still hold the plain name and the next
    // one would get a numbered name.
    std::filesystem::remove(path + ".bad");
    logged.clear();
    KeyValueStore store(path);
    // This first use triggers the read, so it has to come before the checks on the kept copy and
    // the warning.
    EXPECT_EQ(store.GetInt("Sfx", 1), 1);
    EXPECT_EQ(slurp(path + ".bad"), text);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_THAT(warnings()[0], HasSubstr(path));
    EXPECT_THAT(warnings()[0], HasSubstr("damaged"));
    EXPECT_THAT(warnings()[0], HasSubstr(path + ".bad"));
    // The store is usable and its file is sound again.
    store.SetInt("Music", 0);
    EXPECT_EQ(reopened().GetInt("Music", 1), 0);
    EXPECT_EQ(slurp(path + ".bad"), text);
  }
}

TEST_F(KeyValueStoreTest, DamagedEntriesAreKeptAsideAndTheRestIsKept) {
  // The bad entries are, in order: no object, text for an int, 2 to the power 32, a word for a
  // float, two types at once, an unknown type, a number beyond the float range, and a fraction for
  // an int.
  const std::string text =
      R"({"Sfx":{"int":0},"Bad1":5,"Bad2":{"int":"1"},"Bad3":{"int":4294967296},)"
      R"("Bad4":{"float":"fast"},"Bad5":{"int":1,"float":2},"Bad6":{"long":1},"Bad7":{"float":1e39},)"
      R"("Bad8":{"int":1.5},"Name":{"string":"Ann"}})";
  spit(path, text);
  KeyValueStore store(path);
  EXPECT_EQ(store.GetInt("Sfx", 1), 0);
  EXPECT_EQ(store.GetString("Name"), "Ann");
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(store.HasKey("Bad" + std::to_string(i))) << i;
  // The whole original text is kept, not just the entries that were refused.
  EXPECT_EQ(slurp(path + ".bad"), text);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_THAT(warnings()[0], HasSubstr("\"Bad1\""));
  // One warning covers all eight entries: the first is named and the other seven are counted.
  EXPECT_THAT(warnings()[0], HasSubstr("and 7 more"));
  // The file now holds what could be read; a restart gives the same and warns no more.
  logged.clear();
  KeyValueStore again = reopened();
  EXPECT_EQ(again.GetInt("Sfx", 1), 0);
  EXPECT_EQ(again.GetString("Name"), "Ann");
  EXPECT_TRUE(warnings().empty());
}

TEST_F(KeyValueStoreTest, UnreadableFileIsMovedAsideNotOverwritten) {
  std::filesystem::create_directory(path);  // reading a folder as a file fails
  // The file inside shows later that the folder was moved whole, with its content.
  spit(path + "/inside", "x");
  KeyValueStore store(path);
  EXPECT_FALSE(store.HasKey("Sfx"));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_THAT(warnings()[0], HasSubstr("moved aside"));
  EXPECT_EQ(slurp(path + ".bad/inside"), "x");
  store.SetInt("Sfx", 0);
  EXPECT_EQ(reopened().GetInt("Sfx", 1), 0);
}

// The save file's rule: a second damaged file must not replace the first kept one.
TEST_F(KeyValueStoreTest, EachDamagedFileIsKeptUnderItsOwnName) {
  for (int i = 0; i < 3; ++i) {
    const std::string text = "damaged " + std::to_string(i);
    spit(path, text);
    logged.clear();
    KeyValueStore store(path);
    EXPECT_FALSE(store.HasKey("damaged"));  // the first use reads the file
    // The first copy takes the plain name and later ones count up: .bad, .bad.1, .bad.2.
    const std::string kept = i == 0 ? path + ".bad" : path + ".bad." + std::to_string(i);
    ASSERT_EQ(warnings().size(), 1u);
    // The closing quote matters: without it, the plain .bad name would also match a warning that
    // names .bad.1.
    EXPECT_THAT(warnings()[0], HasSubstr("'" + kept + "'"));
    EXPECT_EQ(slurp(kept), text);
  }
  EXPECT_EQ(slurp(path + ".bad"), "damaged 0");
}

TEST_F(KeyValueStoreTest, APipeOrAnOversizedFileIsMovedAsideUnreadWithoutWaiting) {
  // Opening a pipe for a blocking read waits until a writer appears, and none ever does here, so a
  // store that tried it would hang the test.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  {
    KeyValueStore store(path);
    EXPECT_FALSE(store.HasKey("Sfx"));  // returns: the pipe is never opened for a blocking read
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_THAT(warnings()[0], HasSubstr("it is a named pipe, not a file"));
    EXPECT_TRUE(std::filesystem::is_fifo(path + ".bad"));
    store.SetInt("Sfx", 0);
    EXPECT_EQ(reopened().GetInt("Sfx", 1), 0);
  }
  logged.clear();
  // One byte over the limit is enough to be refused. The pipe already holds the .bad name, so this
  // file ends up as .bad.1.
  spit(path, std::string(KeyValueStore::kMaxFileBytes + 1, ' '));
  KeyValueStore big(path);
  EXPECT_FALSE(big.HasKey("Sfx"));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_THAT(warnings()[0], HasSubstr("more than the 1048576 allowed"));
  EXPECT_EQ(std::filesystem::file_size(path + ".bad.1"), KeyValueStore::kMaxFileBytes + 1);
}

// Permission denied or an I/O error says nothing of the file's text: it is never moved or
// written over, and the run keeps its changes in memory.
TEST_F(KeyValueStoreTest, AFileTheSystemRefusesIsLeftAsItIsAndChangesStayInMemory) {
  const std::string text = R"({"Sfx":{"int":0}})";
  spit(path, text);
  for (int refusal : {EACCES, EIO}) {
    SCOPED_TRACE(refusal);
    logged.clear();
    // Armed before the store's first use, since that is the read meant to fail.
    detail::failNextReadWith(refusal);
    KeyValueStore store(path);
    // The file says 0, but the store could not see that and answers with the default.
    EXPECT_EQ(store.GetInt("Sfx", 1), 1);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_THAT(warnings()[0], HasSubstr(path));
    EXPECT_THAT(warnings()[0], HasSubstr(std::strerror(refusal)));
    EXPECT_THAT(warnings()[0], HasSubstr("left as it is"));
    store.SetInt("Music", 3);
    EXPECT_EQ(store.GetInt("Music"), 3);
    EXPECT_TRUE(store.unsaved());
    // Saving must fail here even though the disk would accept it: memory holds just Music, and
    // writing it out would wipe the Sfx entry that was never read.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(slurp(path), text);
    EXPECT_THAT(dir.names(), ElementsAre("prefs.json"));
  }
  // Once it can be read again, it is read as it was.
  EXPECT_EQ(reopened().GetInt("Sfx", 1), 0);
}

TEST_F(KeyValueStoreTest, FailedWriteIsLoggedKeptInMemoryAndRetried) {
  KeyValueStore store(path);
  store.SetInt("Sfx", 1);
  detail::failNextWriteAt(detail::WriteStep::Write, ENOSPC);
  store.SetInt("Music", 0);
  EXPECT_TRUE(store.unsaved());
  EXPECT_EQ(store.GetInt("Music", 1), 0);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_THAT(warnings()[0], HasSubstr("preferences not saved"));
  EXPECT_THAT(warnings()[0], HasSubstr(path));
  // Music never reached the disk, so the reopened store gives the default 1, while the store in
  // memory already says 0.
  EXPECT_EQ(reopened().GetInt("Music", 1), 1) << "the failed write must not have touched the file";

  // The fault strikes once. The first Save fails at the rename, and the second succeeds without
  // any new Set call, because the store remembers that it has unsaved changes.
  detail::failNextWriteAt(detail::WriteStep::Rename, EIO);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.unsaved());
  EXPECT_EQ(reopened().GetInt("Music", 1), 0);
}

TEST_F(KeyValueStoreTest, CreatesItsFolderWhenMissing) {
  KeyValueStore store(dir.file("new/sub/prefs.json"));
  store.SetInt("Sfx", 0);
  EXPECT_EQ(KeyValueStore(dir.file("new/sub/prefs.json")).GetInt("Sfx", 1), 0);
}

// The shared store follows the current data folder.
class SharedKeyValueStore : public KeyValueStoreTest {
 protected:
  // The base goes first because it makes the folder. The reset comes after the folder is set, so
  // that no shared store left by an earlier test is used.
  void SetUp() override {
    KeyValueStoreTest::SetUp();
    DataFolder::setCurrent(dir.file("one"));
    KeyValueStore::resetShared();
  }
  void TearDown() override {
    KeyValueStore::resetShared();
    DataFolder::setCurrent("");
    KeyValueStoreTest::TearDown();
  }
};

TEST_F(SharedKeyValueStore, LivesInPrefsJsonOfTheDataFolderAndReloadsWhenItChanges) {
  KeyValueStore::shared().SetInt("Vibration", 0);
  EXPECT_EQ(KeyValueStore::shared().filePath(), dir.file("one/prefs.json"));
  EXPECT_THAT(slurp(dir.file("one/prefs.json")), HasSubstr("\"Vibration\": {\"int\":0}"));

  DataFolder::setCurrent(dir.file("two"));
  // No reset is called here: the change of folder alone makes the shared store read the other
  // file.
  EXPECT_FALSE(KeyValueStore::shared().HasKey("Vibration"));
  KeyValueStore::shared().SetInt("Vibration", 5);

  DataFolder::setCurrent(dir.file("one"));
  // The 0 comes from the first folder's own file; a 5 would mean that values had leaked from one
  // folder to the other.
  EXPECT_EQ(KeyValueStore::shared().GetInt("Vibration", 1), 0);
}

TEST_F(SharedKeyValueStore, ResetRereadsTheFileLikeARestart) {
  KeyValueStore::shared().SetString("Name", "Ann");
  // Written behind the store's back, to tell a value kept in memory from one read again.
  spit(dir.file("one/prefs.json"), R"({"Name":{"string":"Bob"}})");
  EXPECT_EQ(KeyValueStore::shared().GetString("Name"), "Ann") << "read once, then kept in memory";
  KeyValueStore::resetShared();
  EXPECT_EQ(KeyValueStore::shared().GetString("Name"), "Bob");
}

}  // namespace
}  // namespace engine
