// Audio: WAV files, the clip library, and sources on the silent mixer (which keeps time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/silent_mixer.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/log/log.h"

using namespace engine;
using namespace engine::audio;

namespace {

// A clip of `seconds` at 1000 frames per second.
ClipPtr makeClip(double seconds, int channels = 1, const std::string& name = "beep") {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->channels = channels;
  const std::size_t frames = static_cast<std::size_t>(seconds * 1000 + 0.5);
  // Samples are interleaved, so the loop runs frames times channels: 0.25 s in stereo is 250
  // frames and 500 samples. The ramp of 37 per sample starts at -32768 and makes neighbouring
  // samples differ, so a swapped, dropped or shifted sample shows up when two clips are compared.
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i)
    c->samples.push_back(static_cast<std::int16_t>((i * 37) % 65536 - 32768));
  return c;
}

std::vector<std::uint8_t> wavBytes(const AudioClip& clip) { return encodeWav(clip); }

// WAV numbers are little-endian, low byte first. The bytes are overwritten in place, so the buffer
// must already reach past at + 1.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low byte first, as in put16: put32(ext, 16, 40) leaves 40, 0, 0, 0 at offsets 16 to 19. The
// buffer must already hold all four.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(WavTest, ReadsBackWhatWasWrittenInMonoAndStereo) {
  for (int channels : {1, 2}) {
    ClipPtr clip = makeClip(0.25, channels);
    AudioClip read;
    std::string error;
    ASSERT_TRUE(decodeWav(wavBytes(*clip), "sounds/coin.wav", &read, &error)) << error;
    // The name comes from the path, without folder and extension. The written clip is called
    // "beep", so nothing of that name survives the round trip.
    EXPECT_EQ(read.name, "coin");
    EXPECT_EQ(read.path, "sounds/coin.wav");
    EXPECT_EQ(read.channels, channels);
    EXPECT_EQ(read.sampleRate, 1000);
    EXPECT_EQ(read.samples, clip->samples);
    EXPECT_DOUBLE_EQ(read.lengthSeconds(), 0.25);
  }
}

TEST(WavTest, SkipsUnknownChunksWithTheirPaddingAndAcceptsExtensiblePcm) {
  std::vector<std::uint8_t> plain = wavBytes(*makeClip(0.01));
  // A 3-byte "LIST" chunk (padded to 4) between the header and the format chunk.
  std::vector<std::uint8_t> b(plain.begin(), plain.begin() + 12);
  // The size field says 3 and leaves out the padding byte. A reader that moved on by 3 instead of
  // 4 would look for the format chunk one byte too early.
  const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  b.insert(b.end(), list.begin(), list.end());
  b.insert(b.end(), plain.begin() + 12, plain.end());
  AudioClip read;
  std::string error;
  EXPECT_TRUE(decodeWav(b, "x.wav", &read, &error)) << error;
  EXPECT_EQ(read.frames(), 10u);

  // The same file with an extensible format chunk (40 bytes) whose sub-format is PCM.
  std::vector<std::uint8_t> ext(plain.begin(), plain.begin() + 36);
  // The 36 bytes kept are the 12-byte file header, the 8-byte chunk header and 16 bytes of format.
  // With the 24 bytes of the tail the format body is 40 long, which the size field must now say,
  // or the data chunk would be looked for in the wrong place.
  put32(ext, 16, 40);
  put16(ext, 20, 0xFFFE);
  std::vector<std::uint8_t> tail = {22, 0, 16, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  ext.insert(ext.end(), tail.begin(), tail.end());
  ext.insert(ext.end(), plain.begin() + 36, plain.end());
  EXPECT_TRUE(decodeWav(ext, "x.wav", &read, &error)) << error;
  EXPECT_EQ(read.frames(), 10u);
}

TEST(WavTest, RefusesFilesItCannotPlayNamingTheFileAndTheFault) {
  // Ten mono frames of 2 bytes: a 44-byte header and 20 bytes of data. The cases below rely on
  // this layout and spoil it by offset.
  const std::vector<std::uint8_t> good = wavBytes(*makeClip(0.01));
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* fault;
  };
  // Offsets in the good file: 12 format chunk id, 16 its size, 20 format code, 22 channels, 24
  // sample rate, 34 bits per sample, 36 data chunk, 40 data size. "cut short" keeps the size at 20
  // with only 14 bytes left. "half a frame" changes size and file together to 19 bytes, so the
  // data is all there but one byte is left over from the 2-byte frames.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "not a WAV file"},
      {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a WAV file"},
      {"float samples", [](auto& b) { put16(b, 20, 3); }, "format 3 is not supported"},
      {"8-bit samples", [](auto& b) { put16(b, 34, 8); }, "8-bit samples are not supported"},
      {"three channels", [](auto& b) { put16(b, 22, 3); }, "3 channels are not supported"},
      {"no sample rate", [](auto& b) { put32(b, 24, 0); }, "sample rate is 0"},
      {"cut short", [](auto& b) { b.resize(b.size() - 6); }, "cut short"},
      {"half a frame", [](auto& b) { put32(b, 40, 19); b.resize(44 + 19); }, "not whole"},
      {"no data chunk", [](auto& b) { b.resize(36); }, "no data chunk"},
      {"no format chunk", [](auto& b) { b[12] = 'x'; }, "no format chunk"},
      {"short format chunk", [](auto& b) { put32(b, 16, 8); }, "format chunk is too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case, so that one fault cannot hide behind the one before it.
    std::vector<std::uint8_t> b = good;
    c.spoil(b);
    AudioClip read;
    std::string error;
    EXPECT_FALSE(decodeWav(b, "sounds/bad.wav", &read, &error));
    EXPECT_NE(error.find("sounds/bad.wav"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

// Runs the clip library on a folder of its own with one good and one broken sound. The content
// roots, the log capture and the global library outlive a test, so SetUp saves or clears them and
// TearDown puts them back.
class ClipLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    previousCapture = log::setCapture([this](LogLevel, const std::string& l) { logged.push_back(l); });
    previousRoots = content::roots();
    // One folder per test: ctest runs the tests of this fixture at the same time, and one test's
    // rewrite of coin.wav must not be what another one reads.
    dir = std::string(PLUMVANE_BINARY_DIR) + "/audio_test_content/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/sounds'").c_str()), 0);
    std::vector<std::uint8_t> b = wavBytes(*makeClip(0.5));
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete before a test reads it. Binary mode keeps the sample bytes from being translated
    // as line ends.
    std::ofstream(dir + "/sounds/coin.wav", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    std::ofstream(dir + "/sounds/broken.wav") << "not a sound";
    content::setRoots({dir});
    // The library is keyed by path, and tests here share the path "sounds/coin.wav". Without
    // clearing, a clip loaded from another test's folder could be returned.
    AudioClips::global().clear();
  }
  void TearDown() override {
    content::setRoots(previousRoots);
    AudioClips::global().clear();
    // The capture lambda holds this fixture's address, so it must be gone before the fixture is.
    log::setCapture(previousCapture);
  }
  std::string dir;
  std::vector<std::string> logged, previousRoots;
  log::Capture previousCapture;
};

TEST_F(ClipLibraryTest, LoadsOncePerPathAndReportsAFailureOnce) {
  ClipPtr a = AudioClips::global().get("sounds/coin.wav");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "coin");
  EXPECT_DOUBLE_EQ(a->lengthSeconds(), 0.5);
  // With the file gone, the next call can only succeed from memory, and comparing pointers shows
  // that it is the same clip object.
  std::remove((dir + "/sounds/coin.wav").c_str());
  EXPECT_EQ(AudioClips::global().get("sounds/coin.wav"), a);  // kept, not read again

  EXPECT_FALSE(AudioClips::global().get("sounds/broken.wav"));
  EXPECT_FALSE(AudioClips::global().get("sounds/broken.wav"));
  EXPECT_FALSE(AudioClips::global().get("sounds/none.wav"));
  // Three failed calls but two lines: the second request for broken.wav is answered without
  // another report.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("sounds/broken.wav"), std::string::npos);
  EXPECT_NE(logged[1].find("sounds/none.wav"), std::string::npos);

  std::string error;
  EXPECT_FALSE(AudioClips::global().load("../audio_test_content/sounds/coin.wav", &error));
  EXPECT_NE(error.find("not a relative path inside the content folder"), std::string::npos) << error;
}

// One source on a silent mixer, stepped by hand, so that start and end times can be checked
// exactly. The source and the mixer belong to the engine; the pointers here only borrow them.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    source = &engine.createObject("Speaker").add<AudioSource>();
    mixer = dynamic_cast<SilentMixer*>(&AudioSystem::of(engine).mixer());
    ASSERT_NE(mixer, nullptr);
  }
  // Runs frames of 0.1 s until real time reaches `seconds`.
  void runUntil(double seconds) {
    while (engine.time().realtimeSinceStartup + 1e-9 < seconds) engine.frame(0.1);
  }
  Engine engine;
  AudioSource* source = nullptr;
  SilentMixer* mixer = nullptr;
};

TEST_F(AudioSourceTest, ADelayedStartWaitsInRealTimeThenPlaysTheClipOut) {
  source->setClip(makeClip(1.0));
  engine.frame(0.1);
  source->playDelayed(0.5);  // at real time 0.1: sounds from 0.6 to 1.6
  engine.time().timeScale = 0.f;  // the game's time scale does not hold the audio clock

  struct Probe {
    double at;
    bool playing, sounding;
    double time;
  };
  const Probe probes[] = {
      {0.1, true, false, 0.0}, {0.5, true, false, 0.0}, {0.6, true, true, 0.0},
      {1.1, true, true, 0.5},  {1.5, true, true, 0.9}, {1.6, false, false, 0.0},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.at);
    // A probe at the current time runs no frame, so the first one sees the state right after
    // playDelayed. The small tolerance in runUntil absorbs rounding in the sum of 0.1 s steps,
    // which could otherwise cost an extra frame.
    runUntil(p.at);
    EXPECT_EQ(source->isPlaying(), p.playing);
    EXPECT_NEAR(source->time(), p.time, 1e-6);
    // Voices are numbered from 1 in the order they start. The delayed voice exists while it waits,
    // not yet sounding, and is gone at 1.6, the exact end.
    std::optional<SilentMixer::VoiceInfo> v = mixer->voice(1);
    EXPECT_EQ(v.has_value(), p.playing);
    if (v) {
      EXPECT_EQ(v->sounding, p.sounding);
    }
  }
}

TEST_F(AudioSourceTest, AOneShotEndsWhenItsClipWouldHaveEnded) {
  ClipPtr clip = makeClip(0.3);
  engine.frame(0.1);
  source->playOneShot(clip, 0.5f);  // 0.1 .. 0.4
  runUntil(0.2);
  source->playOneShot(clip);        // 0.2 .. 0.5, over the first
  EXPECT_EQ(mixer->voiceCount(), 2u);
  EXPECT_EQ(source->clip(), nullptr);  // one-shots leave the own clip alone
  runUntil(0.4);
  // The first one-shot ended at 0.4 and the second runs to 0.5; the source counts as playing while
  // one voice is left.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(mixer->voiceCount(), 1u);
  runUntil(0.5);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer->voiceCount(), 0u);

  source->playOneShot(nullptr);  // a one-shot of none plays nothing
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheClipLasts) {
  source->setClip(makeClip(1.0));
  source->setPitch(2.f);
  source->play();  // at 0: ends at 0.5
  runUntil(0.3);
  // time() is the position in the clip, not the time elapsed: 0.3 s at pitch 2 is 0.6 s of clip.
  EXPECT_NEAR(source->time(), 0.6, 1e-6);
  source->setPitch(0.5f);  // 0.4 s of clip left at half speed: ends at 1.1
  // The remaining 0.4 s takes 0.4 / 0.5 = 0.8 s from 0.3. Still playing at 1.0 shows that the end
  // was worked out again, as the old one was 0.5.
  runUntil(1.0);
  EXPECT_TRUE(source->isPlaying());
  runUntil(1.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysOnUntilTheLoopEndsAndTheLastPassFinishes) {
  source->setClip(makeClip(0.4));
  source->setLoop(true);
  source->play();
  runUntil(1.0);
  EXPECT_TRUE(source->isPlaying());
  // Passes start at 0, 0.4 and 0.8, so 1.0 lies 0.2 into the third. With the loop switched off
  // here, that pass still runs to its end at 1.2.
  EXPECT_NEAR(source->time(), 0.2, 1e-6);
  source->setLoop(false);
  runUntil(1.1);
  EXPECT_TRUE(source->isPlaying());
  runUntil(1.2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnClipAndStopSilencesEverything) {
  source->setClip(makeClip(1.0));
  source->play();
  runUntil(0.5);
  source->play();
  EXPECT_EQ(source->time(), 0.0);
  source->playOneShot(makeClip(2.0));
  // The own clip and the one-shot. A third voice would mean that the second play() had left the
  // first one running.
  EXPECT_EQ(mixer->voiceCount(), 2u);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer->voiceCount(), 0u);

  source->play();
  source->setClip(makeClip(1.0, 1, "other"));  // a new clip ends the old one
  EXPECT_FALSE(source->isPlaying());
  source->setClip(nullptr);
  source->play();  // no clip: nothing
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachEveryVoice) {
  source->setClip(makeClip(1.0));
  source->setVolume(0.8f);
  source->play();
  source->playOneShot(makeClip(1.0), 0.5f);
  // Looks both voices up anew on each call: 1 is the own clip, 2 the one-shot. Both must still
  // exist, which holds because no frame runs in this test.
  auto volumes = [&] { return std::make_pair(mixer->voice(1)->volume, mixer->voice(2)->volume); };
  EXPECT_FLOAT_EQ(volumes().first, 0.8f);
  // A one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4. The scale outlasts
  // muting and a new volume, hence 0.5 * 0.5 = 0.25 at the end.
  EXPECT_FLOAT_EQ(volumes().second, 0.4f);
  source->setMute(true);
  EXPECT_FLOAT_EQ(volumes().first, 0.f);
  EXPECT_FLOAT_EQ(volumes().second, 0.f);
  source->setMute(false);
  source->setVolume(0.5f);
  EXPECT_FLOAT_EQ(volumes().first, 0.5f);
  EXPECT_FLOAT_EQ(volumes().second, 0.25f);
}

TEST_F(AudioSourceTest, DestroyingASourceStopsItsVoices) {
  source->setClip(makeClip(5.0));
  // A looping clip and a 5 s one-shot would both outlast the single 0.1 s frame below, so a count
  // of 0 can only come from the destruction.
  source->setLoop(true);
  source->play();
  source->playOneShot(makeClip(5.0));
  engine.destroy(source->object());
  engine.frame(0.1);
  EXPECT_EQ(mixer->voiceCount(), 0u);
}

TEST_F(ClipLibraryTest, AnAuthoredSourceLoadsItsClipAndPlaysOnAwake) {
  Engine engine;
  Object& o = engine.createObject("Music");
  // Inactive while the fields are filled in, so that creation, and with it playOnAwake, comes
  // after the clip, loop and volume are set.
  o.setActive(false);
  AudioSource& s = o.add<AudioSource>();
  std::vector<FieldInfo> fields;  // the declared names content files use
  FieldList<AudioSource> declared(fields);
  AudioSource::declareFields(declared);
  // The fields read here refer to no objects, components or templates, so refusing all such
  // lookups is enough.
  struct Ctx : FieldReadContext {
    bool resolveObject(long long, ObjectId*) override { return false; }
    bool resolveComponent(long long, Component* (*)(Object&), ComponentId*) override { return false; }
    bool loadTemplate(const std::string&, ObjectId*, std::string*) override { return false; }
  } ctx;
  std::string error;
  for (auto& [fieldName, value] : std::vector<std::pair<std::string, nlohmann::json>>{
           {"clip", "sounds/coin.wav"}, {"playOnAwake", true}, {"loop", true}, {"volume", 0.25}}) {
    const std::string& name = fieldName;  // a structured binding cannot be captured by every compiler
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == name; });
    ASSERT_NE(it, fields.end()) << name;
    ASSERT_TRUE(it->read(s, value, ctx, &error)) << error;
  }
  // Activation runs the creation handler, which starts the clip at once: no frame is run before
  // the checks.
  o.setActive(true);
  ASSERT_TRUE(s.clip());
  EXPECT_EQ(s.clip()->name, "coin");
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(s.loop());
  EXPECT_FLOAT_EQ(s.volume(), 0.25f);
}

}  // namespace
