// The profile: first start, loading and repairing the save file, the properties, one save per
// frame, FirstOpenTime, and what happens to files that cannot be read or written.
#include "framework/data/profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <string>
#include <vector>

#include "framework/data/event_manager.h"
#include "framework/data/save_file.h"
#include "framework/data/security.h"
#include "platform/storage/text_file_internal.h"
#include "tests/framework/data/data_fixture.h"

namespace {

using Plumvane::EventType;
using Plumvane::LocalDateTime;
using Plumvane::Profile;
using Plumvane::ProfileUserData;
using testing_storage::slurp;
using testing_storage::spit;

// The record of a first start at the fixture's clock, 2021-03-15 14:05:09, written month first. It
// is compared as exact text, so the key order and the lack of spaces count too, and changing the
// fixture's `now` means changing this.
constexpr const char* kFreshJson =
    R"({"nCoins":0,"level":1,"playCount":0,"nTablets":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy"],"currentSkin":0})";

class ProfileTest : public data_test::DataFixture {
 protected:
  // A save file holding exactly this plain text, enciphered as the game does.
  void writeSave(const std::string& plainJson, const std::string& pass = data_test::kPass) {
    spit(savePath(), Plumvane::Security::Encrypt(plainJson, pass));
  }
  // The record JSON deciphered from the save file (fails the test when it does not decipher).
  std::string savedJson() {
    std::string json, error;
    ProfileUserData record;
    EXPECT_TRUE(Plumvane::decodeSaveText(slurp(savePath()), data_test::kPass, &record, &json, &error)) << error;
    return json;
  }
  Profile& profile() {
    Profile* p = Profile::Instance();
    EXPECT_NE(p, nullptr);
    return *p;
  }
  int announced(EventType type) const {
    int n = 0;
    for (const auto& line : traceOf("bus"))
      n += line["phase"] == "announce" && line["type"] == std::string(Plumvane::eventTypeName(type));
    return n;
  }
  std::vector<std::string> warnings() const { return logsAt(engine::LogLevel::Warning); }
  // The i-th name an unreadable file may be kept as: save.dat.bad, save.dat.bad.1, ...
  std::string keptName(int i) const {
    std::string name = savePath() + ".bad";
    if (i > 0) name.append(".").append(std::to_string(i));
    return name;
  }
  // A folder under each name an unreadable file could be kept as.
  void blockKeptNames() {
    for (int i = 0; i < Profile::KeptDamagedFiles; ++i) std::filesystem::create_directories(keptName(i) + "/in-the-way");
  }
};

TEST_F(ProfileTest, FirstStartMakesTheInitialRecordAndSavesItOnTheNextFrame) {
  Profile& p = profile();
  ASSERT_NE(p.data(), nullptr);
  EXPECT_EQ(p.CoinAmount(), 0);
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.PlayCount(), 0);
  EXPECT_EQ(p.TabletAmount(), 1);
  EXPECT_EQ(p.data()->firstTime, "03/15/2021 14:05:09");
  EXPECT_EQ(*p.Skins(), std::vector<std::string>{"Boy"});
  EXPECT_EQ(p.CurrentSkinIndex(), 0);
  EXPECT_EQ(p.CurrentSkin(), "Boy");
  // The new record exists in memory alone, so it starts out marked for saving.
  EXPECT_TRUE(p.modified());
  EXPECT_FALSE(std::filesystem::exists(savePath())) << "the load itself writes nothing";

  frames(1);
  EXPECT_FALSE(p.modified());
  const std::string file = slurp(savePath());
  EXPECT_EQ(file.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos)
      << "one line of Base64, without a line end";
  EXPECT_EQ(savedJson(), kFreshJson);

  // The next run reads the same record back and has nothing to save.
  const ProfileUserData first = *p.data();
  // Moves the clock so that a record wrongly made anew, instead of read back, would differ in
  // firstTime.
  now = {2024, 1, 2, 3, 4, 5};
  restart();
  Profile& again = profile();
  EXPECT_EQ(*again.data(), first);
  EXPECT_FALSE(again.modified());
}

TEST_F(ProfileTest, ASavedRecordLoadsWithEveryFieldAndKeysMayComeInAnyOrderOrBeMissing) {
  // The keys are out of their saved order and one is unknown; neither stops the load nor marks the
  // record as modified.
  writeSave(R"({"skins":["Boy","Ninja"],"currentSkin":1,"nCoins":-40,"playCount":12,"level":7,"nTablets":3,)"
            R"("firstTime":"12/31/2020 23:59:58","unknown":true})");
  Profile& p = profile();
  EXPECT_EQ(p.CoinAmount(), -40);  // no bound on coins
  EXPECT_EQ(p.Level(), 7);
  EXPECT_EQ(p.PlayCount(), 12);
  EXPECT_EQ(p.TabletAmount(), 3);
  EXPECT_EQ(p.CurrentSkin(), "Ninja");
  EXPECT_EQ(p.FirstOpenTime(), (LocalDateTime{2020, 12, 31, 23, 59, 58}));
  EXPECT_FALSE(p.modified());

  restart();
  // Fields that are missing take their defaults: level and nTablets become 1. The missing skin
  // list is filled with "Boy", and that repair alone is enough to mark the record for saving.
  writeSave(R"({"nCoins":9})");
  Profile& sparse = profile();
  EXPECT_EQ(sparse.CoinAmount(), 9);
  EXPECT_EQ(sparse.Level(), 1);
  EXPECT_EQ(sparse.TabletAmount(), 1);
  EXPECT_EQ(sparse.data()->firstTime, "") << "a missing firstTime is not invented";
  EXPECT_EQ(*sparse.Skins(), std::vector<std::string>{"Boy"});  // an empty list is repaired
  EXPECT_TRUE(sparse.modified());
}

TEST_F(ProfileTest, ImpossibleValuesAreRepairedAndSavedAgainOthersAreKept) {
  // Of these values level 0 and nTablets -3 become 1, and the empty list becomes ["Boy"] with
  // index 0 in place of 4. Negative nCoins and playCount are allowed and stay.
  writeSave(R"({"nCoins":-3,"level":0,"playCount":-2,"nTablets":-3,"firstTime":"03/15/2021 14:05:09","skins":[],"currentSkin":4})");
  Profile& p = profile();
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.TabletAmount(), 1);
  EXPECT_EQ(*p.Skins(), std::vector<std::string>{"Boy"});
  EXPECT_EQ(p.CurrentSkinIndex(), 0);
  EXPECT_TRUE(p.modified());
  frames(1);
  EXPECT_EQ(savedJson(),
            R"({"nCoins":-3,"level":1,"playCount":-2,"nTablets":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy"],"currentSkin":0})");

  // currentSkin outside a non-empty list is not checked: it loads as it is.
  restart();
  writeSave(R"({"skins":["Boy","Ninja"],"currentSkin":5})");
  Profile& q = profile();
  EXPECT_EQ(q.CurrentSkinIndex(), 5);
  // Index 5 in a list of two has no name, so the lookup returns an empty string instead of reading
  // past the end.
  EXPECT_EQ(q.CurrentSkin(), "");
  EXPECT_FALSE(q.modified());
}

// Every kind of unreadable file: a first start, and the player's file kept beside the new one.
TEST_F(ProfileTest, AnUnreadableSaveFileLoadsAsAFirstStartAndIsKeptAsBad) {
  const std::string record = R"({"nCoins":500,"level":9})";
  struct Case {
    const char* what;
    std::string contents;
  };
  const Case cases[] = {
      {"another pass phrase", Plumvane::Security::Encrypt(record, "Oaks8642")},
      {"truncated", Plumvane::Security::Encrypt(record, data_test::kPass).substr(0, 100)},
      {"other text", "this is not a save file"},
      {"empty file", ""},
      {"JSON that is not a record", Plumvane::Security::Encrypt("[1,2,3]", data_test::kPass)},
      {"a field of the wrong type", Plumvane::Security::Encrypt(R"({"level":"nine"})", data_test::kPass)},
      {"not JSON at all", Plumvane::Security::Encrypt("level=9", data_test::kPass)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    std::filesystem::remove(savePath() + ".bad");
    spit(savePath(), c.contents);
    const std::size_t warned = warnings().size();
    Profile& p = profile();
    EXPECT_EQ(p.CoinAmount(), 0);
    EXPECT_EQ(p.Level(), 1);
    EXPECT_TRUE(p.modified());
    EXPECT_EQ(slurp(savePath() + ".bad"), c.contents) << "the player's file must be kept";
    // The fresh start is never silent: one warning names the file the record was kept as.
    ASSERT_EQ(warnings().size(), warned + 1);
    EXPECT_NE(warnings().back().find("kept as " + savePath() + ".bad and the game starts afresh"), std::string::npos)
        << warnings().back();
    frames(1);
    EXPECT_EQ(savedJson(), kFreshJson);
    EXPECT_EQ(slurp(savePath() + ".bad"), c.contents);
  }
}

// A second unreadable file (a wrong pass phrase for one run, then the right one again) must
// not replace the first kept one, which may hold the player's real progress; beyond the kept
// names, the oldest kept file goes first.
TEST_F(ProfileTest, EachUnreadableFileIsKeptUnderItsOwnNameAndTheOldestGoesFirst) {
  const int names = Profile::KeptDamagedFiles;
  auto damaged = [](int i) { return std::string("damaged ").append(std::to_string(i)); };
  for (int i = 0; i < names; ++i) {
    restart();
    spit(savePath(), damaged(i));
    // Written in order, each a minute after the one before.
    std::filesystem::last_write_time(savePath(), std::filesystem::file_time_type::clock::now() -
                                                    std::chrono::minutes(names + 1 - i));
    profile();
    EXPECT_EQ(slurp(keptName(i)), damaged(i));
    frames(1);
  }
  for (int i = 0; i < names; ++i) EXPECT_EQ(slurp(keptName(i)), damaged(i));
  EXPECT_FALSE(std::filesystem::exists(keptName(names)));

  // All names taken: the oldest (the first kept) makes room, the others stay as they were.
  restart();
  spit(savePath(), "damaged last");
  profile();
  EXPECT_NE(warnings().back().find("kept as " + keptName(0)), std::string::npos) << warnings().back();
  EXPECT_EQ(slurp(keptName(0)), "damaged last");
  for (int i = 1; i < names; ++i) EXPECT_EQ(slurp(keptName(i)), damaged(i));
  EXPECT_FALSE(std::filesystem::exists(keptName(names)));
}

// A huge file is not read or deciphered (that took half a minute at 100 MB): it is unreadable
// at once, and kept like any other.
TEST_F(ProfileTest, ASaveFileAboveTheLimitIsUnreadableAtOnceAndKept) {
  const std::string big(Profile::MaxSaveFileBytes + 1, 'A');
  spit(savePath(), big);
  Profile& p = profile();
  EXPECT_EQ(p.Level(), 1);
  ASSERT_FALSE(warnings().empty());
  EXPECT_NE(warnings().back().find(std::to_string(big.size()) + " bytes"), std::string::npos) << warnings().back();
  EXPECT_EQ(std::filesystem::file_size(savePath() + ".bad"), big.size());

  // A save file of a usual size loads as before.
  restart();
  std::filesystem::remove(savePath() + ".bad");
  writeSave(R"({"nCoins":5})");
  EXPECT_EQ(profile().CoinAmount(), 5);
}

// A pipe or a device in the save file's place is never read from (a read would wait for good or
// never end); it is moved aside like a damaged file and the game saves afresh.
TEST_F(ProfileTest, APipeOrADeviceAsTheSaveFileIsMovedAsideUnread) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is a named pipe"},
      {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "it is a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    std::filesystem::remove(savePath() + ".bad");
    std::filesystem::remove(savePath());
    c.make(savePath());
    const std::size_t warned = warnings().size();
    Profile& p = profile();
    EXPECT_EQ(p.Level(), 1);
    ASSERT_EQ(warnings().size(), warned + 1);
    EXPECT_NE(warnings().back().find(c.reason), std::string::npos) << warnings().back();
    EXPECT_NE(warnings().back().find("kept as " + savePath() + ".bad"), std::string::npos) << warnings().back();
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(savePath() + ".bad")));
    frames(1);
    EXPECT_EQ(savedJson(), kFreshJson);
  }
}

// Permission denied or an I/O error says nothing of the record: the file stays exactly as it
// is, however long the game runs, and a later run that may read it finds the player's record.
TEST_F(ProfileTest, ASaveFileTheSystemRefusesIsNeverMovedOrReplaced) {
  const std::string record = Plumvane::Security::Encrypt(R"({"nCoins":500,"level":9})", data_test::kPass);
  spit(savePath(), record);
  for (int refusal : {EACCES, EIO}) {
    SCOPED_TRACE(refusal);
    restart();
    const std::size_t warned = warnings().size();
    engine::detail::failNextReadWith(refusal);
    Profile& p = profile();
    EXPECT_EQ(p.Level(), 1);
    ASSERT_EQ(warnings().size(), warned + 1);
    EXPECT_NE(warnings().back().find(std::strerror(refusal)), std::string::npos) << warnings().back();
    EXPECT_NE(warnings().back().find("left as it is and the game runs without saving"), std::string::npos)
        << warnings().back();
    p.CoinAmount(3);
    p.Level(2);
    frames(120);
    EXPECT_EQ(slurp(savePath()), record);
    EXPECT_FALSE(std::filesystem::exists(savePath() + ".bad"));
    EXPECT_EQ(warnings().size(), warned + 1) << "one warning for the run";
  }
  restart();
  EXPECT_EQ(profile().Level(), 9);
  EXPECT_EQ(profile().CoinAmount(), 500);
}

// Until the unreadable file is safely aside, nothing may be written over it.
TEST_F(ProfileTest, AnUnreadableFileThatCannotBeKeptAsideIsNeverOverwritten) {
  spit(savePath(), "the player's damaged file");
  blockKeptNames();  // folders under every kept name: there is nowhere to keep it
  Profile& p = profile();
  EXPECT_EQ(p.Level(), 1);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("save.dat.bad"), std::string::npos) << warnings()[0];
  frames(90);
  EXPECT_EQ(slurp(savePath()), "the player's damaged file");
  EXPECT_TRUE(p.modified());

  std::filesystem::remove_all(savePath() + ".bad");
  frames(60);  // the next attempt, at most a second later, keeps the file and saves
  EXPECT_FALSE(p.modified());
  EXPECT_EQ(slurp(savePath() + ".bad"), "the player's damaged file");
  EXPECT_EQ(savedJson(), kFreshJson);
}

TEST_F(ProfileTest, AnUnreadableFileRemovedBeforeItCouldBeKeptNoLongerHoldsSavesBack) {
  spit(savePath(), "damaged");
  blockKeptNames();
  Profile& p = profile();
  frames(30);
  EXPECT_TRUE(p.modified());
  std::filesystem::remove(savePath());  // someone took the file away
  frames(60);
  EXPECT_FALSE(p.modified());
  EXPECT_EQ(savedJson(), kFreshJson);
}

TEST_F(ProfileTest, InitializeWithADamagedFileKeepsTheRecordInMemoryAndWritesItBack) {
  Profile& p = profile();
  p.CoinAmount(77);
  frames(1);
  spit(savePath(), "damaged");
  // Loads again over a record already in memory. As the file is unreadable, the 77 coins stay
  // rather than being reset to a first start.
  p.Initialize();
  EXPECT_EQ(p.CoinAmount(), 77);
  EXPECT_EQ(slurp(savePath() + ".bad"), "damaged");
  // No property was written since the last save, so this save shows that Initialize() itself
  // marked the kept record.
  frames(1);
  EXPECT_NE(savedJson().find(R"("nCoins":77)"), std::string::npos);

  // A readable file replaces the record in memory.
  writeSave(R"({"nCoins":3,"level":4,"skins":["Boy"]})");
  p.Initialize();
  EXPECT_EQ(p.CoinAmount(), 3);
  EXPECT_EQ(p.Level(), 4);
}

TEST_F(ProfileTest, LevelWritesBelowTwoStoreOne) {
  Profile& p = profile();
  // Pairs of written and stored level: anything below 1 is raised to 1, so -5 gives 1 and 40 stays
  // 40.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {40, 40}};
  for (auto [written, stored] : cases) {
    p.Level(written);
    EXPECT_EQ(p.Level(), stored) << written;
  }
}

// A name with bytes that are not UTF-8 (from wherever it came) must not make every later save
// fail: it is saved with U+FFFD in their place, and the record loads again.
TEST_F(ProfileTest, ASkinNameThatIsNotUtf8IsSavedRepairedAndSavingGoesOn) {
  Profile& p = profile();
  p.UnlockSkin("Ro\xffot");
  frames(1);
  EXPECT_FALSE(p.modified()) << "the save went through";
  EXPECT_NE(savedJson().find("Ro\xEF\xBF\xBDot"), std::string::npos) << savedJson();
  p.CoinAmount(9);
  frames(1);
  EXPECT_FALSE(p.modified());
  restart();
  EXPECT_EQ(profile().CoinAmount(), 9);
  EXPECT_EQ(profile().CurrentSkin(), "Ro\xEF\xBF\xBDot");
}

TEST_F(ProfileTest, SkinsAreUnlockedInOrderAndOnlyNamesInTheListCanBeChosen) {
  Profile& p = profile();
  // Saves the initial record first, so that modified() is false and each later check shows the
  // effect of the calls just made.
  frames(1);
  ASSERT_FALSE(p.modified());

  // With one skin, index 0 is the only valid one. Indexes 1 and -1 and an unlisted name are
  // ignored without an error.
  p.CurrentSkinIndex(1);
  p.CurrentSkinIndex(-1);
  p.CurrentSkin("Robot");
  EXPECT_EQ(p.CurrentSkinIndex(), 0);
  EXPECT_FALSE(p.modified()) << "ignored writes mark nothing";

  // Unlocking adds the name at the end of the list and selects it, here moving the index from 0 to
  // 1.
  p.UnlockSkin("Ninja");
  EXPECT_EQ(*p.Skins(), (std::vector<std::string>{"Boy", "Ninja"}));
  EXPECT_EQ(p.CurrentSkinIndex(), 1);
  EXPECT_EQ(p.CurrentSkin(), "Ninja");
  EXPECT_TRUE(p.modified());
  frames(1);

  // A name already in the list is neither added twice nor selected: the index stays 1 instead of
  // going back to Boy at 0. An empty name is ignored too.
  p.UnlockSkin("Boy");
  p.UnlockSkin("");
  EXPECT_EQ(p.Skins()->size(), 2u);
  EXPECT_EQ(p.CurrentSkinIndex(), 1);
  EXPECT_FALSE(p.modified());

  p.CurrentSkin("Boy");
  EXPECT_EQ(p.CurrentSkinIndex(), 0);
  p.CurrentSkinIndex(1);
  EXPECT_EQ(p.CurrentSkin(), "Ninja");
  frames(1);
  EXPECT_NE(savedJson().find(R"("skins":["Boy","Ninja"],"currentSkin":1)"), std::string::npos);

  // The live list: a direct change is saved after RequestSave().
  p.Skins()->push_back("Robot");
  frames(1);
  EXPECT_EQ(savedJson().find("Robot"), std::string::npos);
  p.RequestSave();
  frames(1);
  EXPECT_NE(savedJson().find(R"("skins":["Boy","Ninja","Robot"])"), std::string::npos);
}

TEST_F(ProfileTest, ManyWritesInOneFrameCostOneSaveAndCoinWritesAnnounceEveryTime) {
  Profile& p = profile();
  frames(1);
  // The first start has already written the file, so saves are counted from here.
  const int savesBefore = changesOf(savePath());

  p.CoinAmount(10);
  // The same amount again still announces, so listeners may be told of an unchanged coin count.
  p.CoinAmount(10);
  p.PlayCount(3);
  p.TabletAmount(-2);  // no bound
  EXPECT_EQ(announced(EventType::CoinAmountChanged), 2);
  frames(1);
  // Four property writes only mark the record; the frame then writes the file once with all of
  // them.
  EXPECT_EQ(changesOf(savePath()), savesBefore + 1);
  EXPECT_EQ(savedJson(),
            R"({"nCoins":10,"level":1,"playCount":3,"nTablets":-2,"firstTime":"03/15/2021 14:05:09","skins":["Boy"],"currentSkin":0})");
  frames(3);
  EXPECT_EQ(changesOf(savePath()), savesBefore + 1) << "nothing changed, nothing saved";

  // The same value written again still marks the record and saves it.
  p.PlayCount(3);
  frames(1);
  EXPECT_EQ(changesOf(savePath()), savesBefore + 2);
}

// The second Vip(true) changes nothing and is not announced; going back to false is the second
// change. Neither marks the record for saving.
TEST_F(ProfileTest, VipAnnouncesOnlyAChangeAndIsNeverSaved) {
  Profile& p = profile();
  frames(1);
  p.Vip(true);
  p.Vip(true);
  EXPECT_TRUE(p.Vip());
  EXPECT_EQ(announced(EventType::VipChanged), 1);
  EXPECT_FALSE(p.modified());
  p.Vip(false);
  EXPECT_EQ(announced(EventType::VipChanged), 2);
  frames(1);
  // "ip" matches both Vip and vip, and appears in no key or value of this record.
  EXPECT_EQ(savedJson().find("ip"), std::string::npos);
}

TEST_F(ProfileTest, FirstOpenTimeReadsTheFixedFormatOrFallsBackToNow) {
  writeSave(R"({"firstTime":"03/15/2021 14:05:09"})");
  // Sets the clock far from the saved time, so that a fallback to now could not pass for a
  // successful read.
  now = {2030, 6, 7, 8, 9, 10};
  EXPECT_EQ(profile().FirstOpenTime(), (LocalDateTime{2021, 3, 15, 14, 5, 9}));

  // Each text breaks the format or the calendar in one way, such as a one-digit month, 15 as a
  // month, 29 February in 2021, which is no leap year, hour 24, minute 60 or a trailing space.
  // None may be read approximately.
  const char* unreadable[] = {
      "",                       "3/15/2021 14:05:09",  "15/03/2021 14:05:09", "02/29/2021 10:00:00",
      "03/15/2021 24:00:00",    "03/15/2021 14:60:09", "2021-03-15 14:05:09", "03/15/2021 14:05:09 ",
      "03/15/2021 2:05:09 PM",  "03.15.2021 14:05:09",
  };
  for (const char* text : unreadable) {
    SCOPED_TRACE(text);
    restart();
    writeSave(std::string(R"({"firstTime":")") + text + R"("})");
    EXPECT_EQ(profile().FirstOpenTime(), now);
  }
  restart();
  writeSave(R"({"firstTime":"02/29/2024 00:00:00"})");  // a leap day reads
  EXPECT_EQ(profile().FirstOpenTime(), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
}

// A save that fails leaves the last good file whole, warns, and is tried again after a second.
TEST_F(ProfileTest, AFailedSaveKeepsTheOldFileAndIsRetriedAtMostOnceASecond) {
  Profile& p = profile();
  frames(1);
  std::string good = slurp(savePath());

  // The steps of replacing a file through a temporary one. The old file must survive a failure at
  // each of them, the final rename included.
  const engine::detail::WriteStep steps[] = {engine::detail::WriteStep::CreateTemporary,
                                             engine::detail::WriteStep::Write, engine::detail::WriteStep::Flush,
                                             engine::detail::WriteStep::Rename};
  // Gives each round its own coin amount, 1 to 4, so the saved text proves that this round's
  // change arrived.
  int round = 0;
  for (auto step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    logs.clear();
    p.CoinAmount(++round);
    // Fails a single write, so the retry a second later succeeds without anything being cleared.
    engine::detail::failNextWriteAt(step, ENOSPC);
    frames(1);  // this frame's save fails
    EXPECT_EQ(slurp(savePath()), good) << "a failed save must not touch the last good file";
    EXPECT_TRUE(p.modified());
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("save.dat"), std::string::npos) << warnings()[0];

    // Real time, not game time: a paused game still retries.
    eng->time().timeScale = 0.f;
    frames(59);  // 59/60 s after the failure: not yet
    EXPECT_EQ(slurp(savePath()), good);
    frames(1);   // one second after it
    EXPECT_FALSE(p.modified());
    EXPECT_NE(savedJson().find("\"nCoins\":" + std::to_string(round)), std::string::npos);
    eng->time().timeScale = 1.f;
    // The retry replaced the file, so the next round must compare against the new contents.
    good = slurp(savePath());
  }
  // Failed attempts must clean up after themselves: no temporary file may remain in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_TRUE(entry.path().filename() == "save.dat" || entry.path().filename() == "prefs.json")
        << "left behind: " << entry.path();
}

TEST_F(ProfileTest, ASaveThatKeepsFailingWarnsOnceUntilASaveSucceeds) {
  Profile& p = profile();
  frames(1);
  // The data folder's place taken by a plain file: every save fails the same way.
  std::filesystem::remove_all(folder.path());
  spit(folder.path(), "not a folder");
  p.CoinAmount(5);
  // Over three seconds of frames, so the save is tried and fails several times, yet one warning is
  // expected.
  frames(200);
  EXPECT_TRUE(p.modified());
  std::vector<std::string> saveWarnings;
  // Counts the warnings that mention Profile, so that one from elsewhere about the same broken
  // folder does not upset the total.
  for (const auto& w : warnings())
    if (w.find("Profile") != std::string::npos) saveWarnings.push_back(w);
  EXPECT_EQ(saveWarnings.size(), 1u);

  std::filesystem::remove(folder.path());
  std::filesystem::create_directory(folder.path());
  frames(60);
  EXPECT_FALSE(p.modified());
  EXPECT_NE(savedJson().find("\"nCoins\":5"), std::string::npos);

  // A new run of failures after a success warns again; temporary-file names differ between
  // attempts, yet a failing series still warns once.
  logs.clear();
  p.CoinAmount(6);
  for (int i = 0; i < 3; ++i) {
    // A set fault is used up by one write, so it is set again for each second's attempt. Three
    // attempts fail in a row and still give one warning.
    engine::detail::failNextWriteAt(engine::detail::WriteStep::CreateTemporary, EACCES);
    frames(60);
  }
  EXPECT_TRUE(p.modified());
  EXPECT_EQ(warnings().size(), 1u);
  // No fault is set any more, so the next attempt within this second saves the 6 coins.
  frames(60);
  EXPECT_FALSE(p.modified());
}

TEST_F(ProfileTest, WithoutAPassPhraseTheSaveFileIsNeitherReadNorWritten) {
  writeSave(R"({"nCoins":1234})");
  const std::string players = slurp(savePath());
  // Must come before profile(), because the first load already needs the pass phrase.
  Plumvane::setGameSettings({});
  Profile& p = profile();
  EXPECT_EQ(p.CoinAmount(), 0);
  // Marks a change, so the five frames below would overwrite the player's file if saving did not
  // check for a pass phrase.
  p.CoinAmount(3);
  frames(5);
  EXPECT_EQ(slurp(savePath()), players);
  // Without a pass phrase the file is not judged damaged, so it is not moved aside either.
  EXPECT_FALSE(std::filesystem::exists(savePath() + ".bad"));
}

TEST_F(ProfileTest, ThePassPhraseNeverReachesTheLogOrTheTrace) {
  // A file enciphered with another pass phrase takes the load through its unreadable-file path;
  // the write fault below adds the failed-save path. Both could put details into messages.
  spit(savePath(), Plumvane::Security::Encrypt("{}", "Oaks8642"));
  Profile& p = profile();
  p.CoinAmount(1);
  engine::detail::failNextWriteAt(engine::detail::WriteStep::Write, EIO);
  // Long enough for the failed save and its retry a second later.
  frames(70);
  // Makes sure a failure really was logged, as otherwise the search below would prove little.
  ASSERT_FALSE(warnings().empty());
  for (const auto& [level, text] : logs) EXPECT_EQ(text.find(data_test::kPass), std::string::npos) << text;
  for (const auto& line : trace) EXPECT_EQ(line.dump().find(data_test::kPass), std::string::npos) << line.dump();
}

TEST_F(ProfileTest, PropertiesWithoutDataGiveTheirDefaults) {
  // A component made outside Instance() on an inactive object has not loaded yet.
  engine::Object& holder = eng->createObject("Unloaded");
  // Must come before add(), so that the component is not started and stays without a record.
  holder.setActive(false);
  Profile& p = holder.add<Profile>();
  EXPECT_EQ(p.data(), nullptr);
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.TabletAmount(), 1);
  EXPECT_EQ(p.CoinAmount(), 0);
  EXPECT_EQ(p.CurrentSkin(), "");
  EXPECT_EQ(p.Skins(), nullptr);
  // Without a record the writes are dropped: no value is kept, nothing is marked, and no coin
  // event is announced.
  p.CoinAmount(5);
  p.Level(3);
  p.UnlockSkin("Ninja");
  EXPECT_EQ(p.CoinAmount(), 0);
  EXPECT_FALSE(p.modified());
  EXPECT_EQ(announced(EventType::CoinAmountChanged), 0);
  // With no firstTime to read, the result is the same fallback to the local clock as for an
  // unreadable text.
  EXPECT_EQ(p.FirstOpenTime(), now);
}

}  // namespace
