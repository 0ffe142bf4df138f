// The three persisted on/off settings: defaults, surviving a restart, how stored values read.
#include "framework/data/preference.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/framework/data/data_fixture.h"

namespace {

using Plumvane::Preference;

class PreferenceTest : public data_test::DataFixture {
 protected:
  // Asks Instance() each time because restart() destroys the engine; a reference taken before a
  // restart must not be used after it. EXPECT is used since gtest's ASSERT macros need a function
  // returning void.
  Preference& preference() {
    Preference* p = Preference::Instance();
    EXPECT_NE(p, nullptr);
    return *p;
  }
};

// One row per setting, so that each test applies the same checks to all three and a mixed-up key
// or accessor shows.
struct Setting {
  const char* key;
  std::function<bool(Preference&)> read;
  std::function<void(Preference&, bool)> write;
};

// The getters and setters share a name and differ in their parameters; the lambdas pick the right
// overload.
const Setting kSettings[] = {
    {"Sfx", [](Preference& p) { return p.SfxOn(); }, [](Preference& p, bool v) { p.SfxOn(v); }},
    {"Music", [](Preference& p) { return p.MusicOn(); }, [](Preference& p, bool v) { p.MusicOn(v); }},
    {"Vibration", [](Preference& p) { return p.VibrationOn(); }, [](Preference& p, bool v) { p.VibrationOn(v); }},
};

TEST_F(PreferenceTest, AFreshInstallHasEverythingOnAndReadingWritesNothing) {
  Preference& p = preference();
  EXPECT_TRUE(p.SfxOn());
  EXPECT_TRUE(p.MusicOn());
  EXPECT_TRUE(p.VibrationOn());
  // The defaults come from the keys being absent, so reading a setting must not create its key.
  for (const Setting& s : kSettings) EXPECT_FALSE(engine::KeyValueStore::shared().HasKey(s.key)) << s.key;
}

TEST_F(PreferenceTest, EachSettingSurvivesARestartUnderItsOwnKey) {
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(s.key);
    restart();
    // Clears what the previous setting's round stored. The second restart then gives a Preference
    // that begins with an empty store.
    engine::KeyValueStore::shared().DeleteAll();
    restart();
    s.write(preference(), false);
    EXPECT_FALSE(s.read(preference()));
    // 7 is the fallback for a missing key. Being neither 0 nor 1, it cannot be mistaken for a
    // stored setting.
    EXPECT_EQ(engine::KeyValueStore::shared().GetInt(s.key, 7), 0);

    restart();  // a new run reads the file again
    Preference& after = preference();
    for (const Setting& other : kSettings) EXPECT_EQ(other.read(after), &other != &s) << other.key;  // only this one is off

    s.write(after, true);
    restart();
    EXPECT_TRUE(s.read(preference()));
    EXPECT_EQ(engine::KeyValueStore::shared().GetInt(s.key, 7), 1);
  }
}

TEST_F(PreferenceTest, AnyPositiveStoredValueIsOnAndZeroOrNegativeIsOff) {
  const std::pair<int, bool> cases[] = {{1, true}, {5, true}, {0, false}, {-1, false}, {-200, false}};
  for (auto [stored, on] : cases) {
    SCOPED_TRACE(stored);
    restart();
    // Stored before this run's first Instance() call, so the component finds the values in place
    // however early it reads them.
    for (const Setting& s : kSettings) engine::KeyValueStore::shared().SetInt(s.key, stored);
    Preference& p = preference();
    for (const Setting& s : kSettings) EXPECT_EQ(s.read(p), on) << s.key;
  }
}

TEST_F(PreferenceTest, WritingTheCurrentValueStillStoresTheKey) {
  Preference& p = preference();
  for (const Setting& s : kSettings) {
    // The setting is already on by default, so the write below changes nothing in its value, yet
    // must still create the key.
    ASSERT_TRUE(s.read(p));
    s.write(p, true);
    EXPECT_TRUE(engine::KeyValueStore::shared().HasKey(s.key)) << s.key;
    EXPECT_EQ(engine::KeyValueStore::shared().GetInt(s.key, 7), 1) << s.key;
  }
  // Written through to the store's file, not only kept in memory.
  engine::KeyValueStore reread(folder.file(engine::KeyValueStore::kFileName));
  // A separate store object on the same file sees what is on disk, not what the shared store holds
  // in memory.
  for (const Setting& s : kSettings) EXPECT_EQ(reread.GetInt(s.key, 7), 1) << s.key;
}

}  // namespace
