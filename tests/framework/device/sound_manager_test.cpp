// The sound player: sources chosen at creation, the pool of pitched sources returned in real
// time, music by key, the preferences consulted at each request, and its registration.
#include "framework/device/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/data/preference.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "tests/framework/data/data_fixture.h"

namespace {

using engine::audio::AudioSource;
using Plumvane::Preference;
using Plumvane::SoundManager;

// A silent clip of `seconds`, registered in the clip library under "sounds/<name>.wav".
std::string addClip(const std::string& name, double seconds, const std::string& folder = "sounds") {
  auto clip = std::make_shared<engine::audio::AudioClip>();
  clip->name = name;
  // At 1000 samples a second and one channel, the sample count equals the length in milliseconds:
  // 0.25 s gives 250 samples.
  clip->sampleRate = 1000;
  clip->channels = 1;
  clip->samples.assign(static_cast<std::size_t>(seconds * 1000), 0);
  const std::string path = folder + "/" + name + ".wav";
  clip->path = path;
  engine::audio::AudioClips::global().add(path, clip);
  // The path is what goes into a player's clip list. Sounds are then requested by clip name, so
  // two folders can produce the same key.
  return path;
}

class SoundManagerTest : public data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // The clip library is global, so it is emptied before and after each test to keep clips from
    // leaking between them.
    engine::audio::AudioClips::global().clear();
    paths = {addClip("hit", 0.5), addClip("coin", 0.25), addClip("theme", 2.0), addClip("boss", 3.0)};
  }
  void TearDown() override {
    engine::audio::AudioClips::global().clear();
    DataFixture::TearDown();
  }
  // A sound player on its own object with `existingSources` sources placed before it.
  SoundManager& makePlayer(int existingSources = 0, std::vector<std::string> clipPaths = {}) {
    engine::Object& o = eng->createObject("Sound");
    // The object stays inactive until its sources and clip list are in place, so the player starts
    // up with both. An empty clipPaths means the four default clips, not a player without clips.
    o.setActive(false);
    for (int i = 0; i < existingSources; ++i) o.add<AudioSource>();
    SoundManager& sound = o.add<SoundManager>();
    sound.clips = clipPaths.empty() ? paths : std::move(clipPaths);
    o.setActive(true);
    return sound;
  }
  // Pitched sources are added to the player's own object, so this count shows how far the pool has
  // grown beyond the first two.
  static std::size_t sourcesOn(const SoundManager& s) { return s.object().getAll<AudioSource>().size(); }
  Preference& preference() { return *Preference::Instance(); }

  std::vector<std::string> paths;
};

TEST_F(SoundManagerTest, SourcesAreTheFirstTwoOrTwoNewOnesWhenThereAreFewer) {
  struct Case {
    int existing;
    std::size_t total;
    int sfxIndex, musicIndex;
  };
  // With one existing source, that source is left unused and two new ones follow it: three in
  // total, at indexes 1 and 2. With three, the first two are taken and the third is left alone.
  const Case cases[] = {{0, 2, 0, 1}, {1, 3, 1, 2}, {2, 2, 0, 1}, {3, 3, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    SoundManager& s = makePlayer(c.existing);
    const std::vector<AudioSource*> all = s.object().getAll<AudioSource>();
    ASSERT_EQ(all.size(), c.total);
    EXPECT_EQ(s.sfxPlayer(), all[static_cast<std::size_t>(c.sfxIndex)]);
    EXPECT_EQ(s.musicPlayer(), all[static_cast<std::size_t>(c.musicIndex)]);
    EXPECT_NE(s.sfxPlayer(), s.musicPlayer());
  }
}

TEST_F(SoundManagerTest, PlainEffectsOverlapOnTheSharedSourceWithoutNewSources) {
  SoundManager& s = makePlayer();
  s.PlaySfx("hit");
  s.PlaySfx("hit");
  s.PlaySfx("coin");
  s.PlaySfx("Hit");      // keys are case-sensitive
  s.PlaySfx("missing");  // nothing, silently
  EXPECT_EQ(sourcesOn(s), 2u);
  EXPECT_TRUE(s.sfxPlayer()->isPlaying());
  EXPECT_EQ(s.sfxPlayer()->clip(), nullptr) << "one-shots leave the source's own clip alone";
  EXPECT_TRUE(logsAt(engine::LogLevel::Warning).empty());
  // The longest clip started here lasts 0.5 s, so 0.6 s outlasts all the one-shots.
  advance(0.6);
  EXPECT_FALSE(s.sfxPlayer()->isPlaying());
}

TEST_F(SoundManagerTest, PitchedEffectsGrowThePoolOnlyAsFarAsTheyOverlap) {
  SoundManager& s = makePlayer();
  for (float pitch : {0.8f, 1.f, 1.3f}) s.PlaySfx("hit", pitch);
  // Two fixed sources plus one for each of the three overlapping pitched effects.
  EXPECT_EQ(sourcesOn(s), 5u);
  EXPECT_EQ(s.idlePitchedSources(), 0u);
  advance(0.5);
  EXPECT_EQ(s.idlePitchedSources(), 3u);
  for (float pitch : {0.9f, 1.1f, 1.2f}) s.PlaySfx("hit", pitch);
  EXPECT_EQ(sourcesOn(s), 5u) << "idle sources are used before new ones are added";
  EXPECT_EQ(s.idlePitchedSources(), 0u);
}

TEST_F(SoundManagerTest, ThePoolHandsOutTheSourceIdleLongest) {
  SoundManager& s = makePlayer();
  s.PlaySfx("hit", 1.f);   // 0.5 s
  s.PlaySfx("coin", 1.f);  // 0.25 s: back first
  const std::vector<AudioSource*> all = s.object().getAll<AudioSource>();
  ASSERT_EQ(all.size(), 4u);
  // Indexes 0 and 1 are the effect and music sources. Pitched sources follow in the order they
  // were requested.
  AudioSource* hitSource = all[2];
  AudioSource* coinSource = all[3];
  advance(0.5);
  ASSERT_EQ(s.idlePitchedSources(), 2u);
  // The coin source came back at 0.25 s and the hit source at 0.5 s, so the coin source is next in
  // line. The pitch of 2 marks which one was taken.
  s.PlaySfx("hit", 2.f);
  EXPECT_EQ(coinSource->pitch(), 2.f);
  EXPECT_EQ(hitSource->pitch(), 1.f);
}

TEST_F(SoundManagerTest, APitchedSourceComesBackAfterTheClipsLengthInRealTime) {
  SoundManager& s = makePlayer();
  eng->time().timeScale = 0.f;  // the game is paused; real time goes on
  s.PlaySfx("hit", 0.5f);       // half speed sounds for 1 s; the source returns after 0.5 s anyway
  // The two checks bracket the return: still out after 29 frames, back after 31. The margin avoids
  // depending on the exact frame in which 0.5 s is reached.
  frames(29);
  EXPECT_EQ(s.idlePitchedSources(), 0u);
  frames(2);
  EXPECT_EQ(s.idlePitchedSources(), 1u);
  // Game time never moved, so the source cannot have been returned by the scaled clock.
  EXPECT_EQ(eng->time().time, 0.0);
}

TEST_F(SoundManagerTest, MusicIsKnownByItsKeyAndTheSameKeyDoesNotRestartIt) {
  SoundManager& s = makePlayer();
  EXPECT_FALSE(s.IsMusicPlaying("theme"));
  EXPECT_FALSE(s.IsMusicPlaying(""));
  s.PlayMusic("theme", true, 0.f);
  AudioSource* music = s.musicPlayer();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop());
  ASSERT_NE(music->clip(), nullptr);
  EXPECT_EQ(music->clip()->name, "theme");
  EXPECT_TRUE(s.IsMusicPlaying("theme"));
  EXPECT_FALSE(s.IsMusicPlaying("boss"));

  advance(0.5);
  const double playedBefore = music->time();
  // Without this guard the next comparison could pass at position 0 even if the music had
  // restarted.
  ASSERT_GT(playedBefore, 0.4);
  s.PlayMusic("theme", false, 0.f);
  EXPECT_EQ(music->time(), playedBefore) << "the same key must not restart the music";
  EXPECT_TRUE(music->loop()) << "nor change it";

  // An unknown key is ignored before anything changes, so the current music keeps its key and goes
  // on sounding.
  s.PlayMusic("nothing by that name", false, 0.f);
  EXPECT_EQ(s.currentMusicKey(), "theme");
  EXPECT_TRUE(music->isPlaying());

  s.StopMusic();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(s.IsMusicPlaying("theme"));
  // StopMusic has cleared the key, so the same name counts as a new request: it starts from 0 and
  // takes the new loop argument.
  s.PlayMusic("theme", false, 0.f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->time(), 0.0);
  EXPECT_FALSE(music->loop());
}

TEST_F(SoundManagerTest, ResumeStartsSilentMusicAgainAndSetLoopIgnoresThePreferences) {
  SoundManager& s = makePlayer();
  s.PlayMusic("theme", false, 0.f);
  // The theme lasts 2 s and does not loop, so it has run out by now while its key is still
  // remembered.
  advance(2.1);
  AudioSource* music = s.musicPlayer();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(s.IsMusicPlaying("theme")) << "about the key, not about sound coming out";
  s.ResumeMusic();
  EXPECT_TRUE(music->isPlaying());

  // From here on the two calls differ: SetLoopMusic still takes effect with music off, while
  // ResumeMusic refuses to start.
  preference().MusicOn(false);
  s.SetLoopMusic(true);
  EXPECT_TRUE(music->loop());
  advance(2.1);
  EXPECT_TRUE(music->isPlaying()) << "looping now";
  s.SetLoopMusic(false);
  advance(2.1);
  s.ResumeMusic();
  EXPECT_FALSE(music->isPlaying()) << "MusicOn is off";
}

TEST_F(SoundManagerTest, TurningASettingOffStopsNewRequestsButNotWhatIsSounding) {
  SoundManager& s = makePlayer();
  s.PlayMusic("theme", true, 0.f);
  s.PlaySfx("hit");
  preference().MusicOn(false);
  preference().SfxOn(false);
  EXPECT_TRUE(s.musicPlayer()->isPlaying());
  EXPECT_TRUE(s.sfxPlayer()->isPlaying());

  s.PlayMusic("boss", true, 0.f);
  EXPECT_EQ(s.currentMusicKey(), "theme");
  EXPECT_EQ(s.musicPlayer()->clip()->name, "theme");
  // The first hit has ended by now, so silence on the shared source proves the next plain request
  // was refused. The unchanged source count proves the same for the pitched one.
  advance(0.6);
  s.PlaySfx("hit");
  s.PlaySfx("coin", 1.5f);
  EXPECT_FALSE(s.sfxPlayer()->isPlaying());
  EXPECT_EQ(sourcesOn(s), 2u);

  s.StopMusic();
  preference().MusicOn(true);
  s.PlayMusic("boss", false, 0.f);
  EXPECT_EQ(s.musicPlayer()->clip()->name, "boss");
}

TEST_F(SoundManagerTest, WhileThePreferencesAreGoneNothingPlays) {
  SoundManager& s = makePlayer();
  // A missing Preference counts as both settings being off. The pitched request must not even add
  // a source.
  eng->destroy(Preference::Instance()->object());
  frames(1);
  s.PlaySfx("hit");
  s.PlaySfx("hit", 1.2f);
  s.PlayMusic("theme", true, 0.f);
  EXPECT_FALSE(s.sfxPlayer()->isPlaying());
  EXPECT_FALSE(s.musicPlayer()->isPlaying());
  EXPECT_EQ(sourcesOn(s), 2u);
}

TEST_F(SoundManagerTest, TwoClipsOfOneNameStopTheRegistrationAtTheSecond) {
  const std::string again = addClip("hit", 1.0, "other");
  // The order matters: coin and the first hit come before the duplicate and stay usable, while
  // theme comes after it and is never reached.
  SoundManager& s = makePlayer(0, {paths[1], paths[0], again, paths[2]});
  const std::vector<std::string> errors = logsAt(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"hit\""), std::string::npos) << errors[0];
  EXPECT_EQ(sourcesOn(s), 2u) << "sources are set up before the clips";
  s.PlaySfx("coin");
  EXPECT_TRUE(s.sfxPlayer()->isPlaying());
  s.PlayMusic("theme", false, 0.f);
  EXPECT_FALSE(s.musicPlayer()->isPlaying()) << "clips after the duplicate are not registered";
  advance(0.3);
  s.PlaySfx("hit", 1.f);
  // A pitched source returns after its clip's length. At 0.6 s the 0.5 s clip is done, while the 1
  // s duplicate would still hold its source.
  advance(0.6);
  EXPECT_EQ(s.idlePitchedSources(), 1u) << "the first \"hit\" (0.5 s) is the one registered";
}

TEST_F(SoundManagerTest, InstanceIsTheLastCreatedWhileItsObjectLives) {
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  SoundManager& first = makePlayer();
  EXPECT_EQ(SoundManager::Instance(), &first);
  SoundManager& second = makePlayer();
  EXPECT_EQ(SoundManager::Instance(), &second);
  eng->destroy(second.object());
  frames(1);
  // Instance does not fall back to the first player, although that one is still alive.
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

}  // namespace
