// The OpenAL mixer answers the game exactly as the silent mixer does: the same script of calls
// on the same clock gives the same playing flags and positions, so a run with sound traces as
// a headless one. OpenAL's own "null" output stands in for a sound card (ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/backend_openal_mixer.h"
#include "platform/audio/silent_mixer.h"

namespace {

using namespace engine::audio;

ClipPtr tone(double seconds, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->sampleRate = 22050;
  clip->channels = channels;
  clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate) * static_cast<std::size_t>(channels), 1000);
  return clip;
}

TEST(OpenAlMixer, AnswersLikeTheSilentMixerOnTheSameClock) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  double now = 0.0;
  std::string error;
  std::unique_ptr<Mixer> sound = createOpenAlMixer([&] { return now; }, &error);
  if (!sound) GTEST_SKIP() << "no OpenAL device, not even the null one: " << error;
  SilentMixer silent([&] { return now; });
  Mixer* mixers[2] = {sound.get(), &silent};

  ClipPtr shortMono = tone(0.5, 1), longStereo = tone(2.0, 2);
  struct Step {
    double at;
    std::function<void(Mixer&, std::vector<VoiceId>&)> act;
  };
  const std::vector<Step> script = {
      {0.0, [&](Mixer& m, std::vector<VoiceId>& v) { v.push_back(m.start({.clip = shortMono})); }},
      {0.0, [&](Mixer& m, std::vector<VoiceId>& v) { v.push_back(m.start({.clip = longStereo, .loop = true})); }},
      {0.1, [&](Mixer& m, std::vector<VoiceId>& v) { v.push_back(m.start({.clip = shortMono, .delaySeconds = 0.3})); }},
      {0.2, [&](Mixer& m, std::vector<VoiceId>& v) { m.setPitch(v[0], 2.f); }},
      {0.3, [&](Mixer& m, std::vector<VoiceId>& v) { v.push_back(m.start({.clip = nullptr})); }},
      {0.6, [&](Mixer& m, std::vector<VoiceId>& v) { m.setVolume(v[1], 0.2f); }},
      {1.0, [&](Mixer& m, std::vector<VoiceId>& v) { m.setLoop(v[1], false); }},
      {1.2, [&](Mixer& m, std::vector<VoiceId>& v) { m.stop(v[2]); }},
  };
  std::vector<VoiceId> voices[2];
  std::size_t next = 0;
  for (int frame = 0; frame <= 240; ++frame) {  // four seconds at 60 a second
    now = frame / 60.0;
    for (; next < script.size() && script[next].at <= now + 1e-9; ++next)
      for (int m = 0; m < 2; ++m) script[next].act(*mixers[m], voices[m]);
    for (int m = 0; m < 2; ++m) mixers[m]->update();
    ASSERT_EQ(voices[0], voices[1]) << "at " << now;
    for (VoiceId id : voices[0]) {
      EXPECT_EQ(sound->isPlaying(id), silent.isPlaying(id)) << "voice " << id << " at " << now;
      EXPECT_DOUBLE_EQ(sound->position(id), silent.position(id)) << "voice " << id << " at " << now;
    }
  }
  // The script ran its course: the clip without sound was refused, and everything has ended.
  EXPECT_EQ(voices[0][3], 0u);
  for (VoiceId id : voices[0]) EXPECT_FALSE(sound->isPlaying(id));
}

}  // namespace
