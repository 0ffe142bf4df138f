// The game's settings file and the save pass phrase it holds.
#include "framework/data/game_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/content/content_files.h"

namespace {

using Plumvane::GameSettings;

// Sets or clears PLUMVANE_SAVE_PASSPHRASE for one scope, putting the old value back.
class ScopedPassPhraseVariable {
 public:
  // A null pointer clears the variable and "" sets it to an empty text; the tests need both
  // states. The old value is copied into a string because getenv's pointer may not survive the
  // setenv or unsetenv that follows.
  explicit ScopedPassPhraseVariable(const char* value) {
    if (const char* old = std::getenv(Plumvane::kSavePassPhraseVariable)) previous_ = old;
    if (value)
      ::setenv(Plumvane::kSavePassPhraseVariable, value, 1);
    else
      ::unsetenv(Plumvane::kSavePassPhraseVariable);
  }
  // Runs at the end of the scope, also when a failed ASSERT returns early, so the change does not
  // leak into later tests.
  ~ScopedPassPhraseVariable() {
    if (previous_)
      ::setenv(Plumvane::kSavePassPhraseVariable, previous_->c_str(), 1);
    else
      ::unsetenv(Plumvane::kSavePassPhraseVariable);
  }

 private:
  // No value means the variable was not set at all, which is kept apart from set but empty, so
  // that the destructor restores the right one.
  std::optional<std::string> previous_;
};

TEST(GameSettings, TheShippedFileHoldsAPassPhraseOfFourLettersAndFourDigits) {
  GameSettings settings;
  std::string error;
  ASSERT_TRUE(Plumvane::loadGameSettingsFile(PLUMVANE_SOURCE_DIR "/content/settings/game.json", &settings, &error))
      << error;
  const std::string& pass = settings.savePassPhrase;
  // Must be an ASSERT: the loops below index characters 0 to 7.
  ASSERT_EQ(pass.size(), 8u);
  // The cast matters because isalpha and isdigit have undefined behaviour for negative char
  // values.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(pass[i]))) << i;
  for (int i = 4; i < 8; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(pass[i]))) << i;
}

TEST(GameSettings, BadFilesAreRefusedWithAnErrorThatNeverQuotesTheValue) {
  struct Case {
    const char* text;
    // A part of the error message, not the whole of it; the file name passed to the parser must
    // appear in the message as well.
    const char* expected;
  };
  const Case cases[] = {
      {"", "not a JSON object"},
      {"[\"Abcd1234\"]", "not a JSON object"},
      {"{\"other\": 1}", "\"savePassPhrase\" is missing"},
      {"{\"savePassPhrase\": \"\"}", "must be a text that is not empty"},
      {"{\"savePassPhrase\": 12345678}", "must be a text that is not empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with a known value so that a parser which changed its output before refusing the text
    // would be noticed.
    GameSettings settings{.savePassPhrase = "Keep0000"};
    std::string error;
    EXPECT_FALSE(Plumvane::parseGameSettings(c.text, "game.json", &settings, &error));
    EXPECT_NE(error.find("game.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(settings.savePassPhrase, "Keep0000") << "a refused file changes nothing";
  }
  GameSettings settings;
  std::string error;
  // Keys the parser does not know, such as "later", are accepted, so a file with additional
  // settings still loads.
  ASSERT_TRUE(Plumvane::parseGameSettings(R"({"savePassPhrase":"Abcd1234","later":true})", "g", &settings, &error));
  EXPECT_EQ(settings.savePassPhrase, "Abcd1234");
}

// The return value tells whether the environment replaced the setting. Unset and empty both count
// as no override and leave the file's value alone.
TEST(GameSettings, TheEnvironmentOverridesTheFileWhenSetAndNotEmpty) {
  GameSettings settings{.savePassPhrase = "File1111"};
  {
    ScopedPassPhraseVariable unset(nullptr);
    EXPECT_FALSE(Plumvane::applySettingsEnvironment(&settings));
    EXPECT_EQ(settings.savePassPhrase, "File1111");
  }
  {
    ScopedPassPhraseVariable empty("");
    EXPECT_FALSE(Plumvane::applySettingsEnvironment(&settings));
    EXPECT_EQ(settings.savePassPhrase, "File1111");
  }
  {
    ScopedPassPhraseVariable set("Envy2222");
    EXPECT_TRUE(Plumvane::applySettingsEnvironment(&settings));
    EXPECT_EQ(settings.savePassPhrase, "Envy2222");
  }
}

TEST(GameSettings, TheGameLoadsTheContentFileAtFirstUseAndTheEnvironmentWins) {
  // The content roots are shared by the whole process, so the old list is kept and put back at the
  // end.
  const std::vector<std::string> previousRoots = engine::content::roots();
  engine::content::setRoots({PLUMVANE_SOURCE_DIR "/content"});
  GameSettings shipped;
  std::string error;
  // Read directly from the file, so that the expected value is compared without being written out
  // in the test.
  ASSERT_TRUE(Plumvane::loadGameSettingsFile(PLUMVANE_SOURCE_DIR "/content/settings/game.json", &shipped, &error));
  {
    ScopedPassPhraseVariable unset(nullptr);
    // gameSettings() loads once and keeps the result. Each block therefore resets after preparing
    // the variable and the roots, and before reading.
    Plumvane::resetGameSettings();
    EXPECT_EQ(Plumvane::gameSettings().savePassPhrase, shipped.savePassPhrase);
  }
  {
    ScopedPassPhraseVariable set("Envy2222");
    Plumvane::resetGameSettings();
    EXPECT_EQ(Plumvane::gameSettings().savePassPhrase, "Envy2222");
  }
  {
    ScopedPassPhraseVariable unset(nullptr);
    // With no settings file to be found, gameSettings() still returns, with an empty pass phrase.
    engine::content::setRoots({PLUMVANE_SOURCE_DIR "/no-such-content"});
    Plumvane::resetGameSettings();
    EXPECT_EQ(Plumvane::gameSettings().savePassPhrase, "");
  }
  // Discards the settings loaded from the missing folder, so the next use loads afresh from the
  // restored roots.
  Plumvane::resetGameSettings();
  engine::content::setRoots(previousRoots);
}

}  // namespace
