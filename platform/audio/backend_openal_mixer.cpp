// OpenAL output for the mixer interface. The SilentMixer inside keeps the voices' time; this
// file gives each sounding voice an OpenAL source playing its clip's buffer.
#include "platform/audio/backend_openal_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/audio/silent_mixer.h"
#include "platform/log/log.h"

namespace engine::audio {
namespace {

// More voices at once than this are kept in time but not heard; a runner never needs as many.
constexpr std::size_t kMaxSources = 32;

class OpenAlMixer final : public Mixer {
 public:
  // Without a context yet, `outputAllowed` says when one may be made (see the header).
  OpenAlMixer(ALCdevice* device, ALCcontext* context, std::function<double()> clock,
              std::function<bool()> outputAllowed)
      : device_(device), context_(context), clock_(clock), model_(std::move(clock)),
        outputAllowed_(std::move(outputAllowed)) {}

  ~OpenAlMixer() override {
    if (!context_) {
      alcCloseDevice(device_);
      return;
    }
    alcMakeContextCurrent(context_);
    for (auto& [id, sound] : sounds_) releaseSource(sound);
    for (ALuint s : freeSources_) alDeleteSources(1, &s);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  VoiceId start(const VoiceStart& voice) override {
    VoiceId id = model_.start(voice);
    if (id == 0) return 0;
    Sound& s = sounds_[id];
    s.clip = voice.clip;
    s.volume = voice.volume;
    s.pitch = voice.pitch;
    s.loop = voice.loop;
    s.startsAt = clock_() + std::max(0.0, voice.delaySeconds);
    if (context_ && voice.delaySeconds <= 0.0) begin(s);
    return id;
  }

  void stop(VoiceId id) override {
    model_.stop(id);
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return;
    releaseSource(it->second);
    sounds_.erase(it);
  }

  void setVolume(VoiceId id, float volume) override {
    model_.setVolume(id, volume);
    if (Sound* s = find(id)) {
      s->volume = volume;
      // OpenAL gets at most 1, while the stored volume stays as given. A waiting voice has no
      // source yet and picks the value up in begin().
      if (s->source) alSourcef(s->source, AL_GAIN, std::clamp(volume, 0.f, 1.f));
    }
  }

  void setPitch(VoiceId id, float pitch) override {
    model_.setPitch(id, pitch);
    if (Sound* s = find(id)) {
      s->pitch = pitch;
      applyPitch(*s);
    }
  }

  void setLoop(VoiceId id, bool loop) override {
    model_.setLoop(id, loop);
    if (Sound* s = find(id)) {
      s->loop = loop;
      if (s->source) alSourcei(s->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
  }

  bool isPlaying(VoiceId id) const override { return model_.isPlaying(id); }
  double position(VoiceId id) const override { return model_.position(id); }

  void update() override {
    model_.update();
    if (!context_ && !openOutput()) return;
    const double now = clock_();
    for (auto it = sounds_.begin(); it != sounds_.end();) {
      if (!model_.isPlaying(it->first)) {
        releaseSource(it->second);
        it = sounds_.erase(it);
        continue;
      }
      if (!it->second.begun && now >= it->second.startsAt) begin(it->second);
      ++it;
    }
    forgetUnusedBuffers();
  }

 private:
  struct Sound {
    ClipPtr clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    double startsAt = 0.0;
    // Kept apart from `source`: a voice that found no free source counts as begun, so it stays
    // silent to its end and is not started late from the beginning.
    bool begun = false;
    ALuint source = 0;  // 0: not sounding (waiting, or no source was free)
  };
  struct Buffer {
    // Weak, so that the cached buffer does not keep its clip alive.
    std::weak_ptr<const AudioClip> clip;
    ALuint name = 0;
  };

  // Makes the context once output is allowed. The voices kept in time meanwhile: a loop
  // (the music) starts sounding now; a one-shot whose moment has passed stays silent rather
  // than sounding late. A context that cannot be made leaves the mixer silent for good.
  bool openOutput() {
    if (outputFailed_ || !outputAllowed_ || !outputAllowed_()) return false;
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      if (context_) alcDestroyContext(context_);
      context_ = nullptr;
      outputFailed_ = true;
      engine::log::warning("audio: the sound device gave no OpenAL context, the game plays silent");
      return false;
    }
    const double now = clock_();
    for (auto& [id, sound] : sounds_)
      if (!sound.loop && sound.startsAt < now) sound.begun = true;
    return true;
  }

  Sound* find(VoiceId id) {
    auto it = sounds_.find(id);
    return it == sounds_.end() ? nullptr : &it->second;
  }

  void begin(Sound& s) {
    // Set before anything can fail, so that update() does not try again each frame.
    s.begun = true;
    ALuint buffer = bufferFor(s.clip);
    if (!buffer) return;
    ALuint source = acquireSource();
    if (!source) return;
    s.source = source;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, std::clamp(s.volume, 0.f, 1.f));
    alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // no 3D placement: every sound is "here"
    applyPitch(s);
    alSourcePlay(source);
  }

  void applyPitch(Sound& s) {
    if (!s.source) return;
    // The model holds a voice of pitch 0 or less where it is; OpenAL needs a pitch above 0.
    if (s.pitch <= 0.f) {
      alSourcePause(s.source);
      return;
    }
    alSourcef(s.source, AL_PITCH, s.pitch);
    // Only a paused source is resumed. Playing one that has already ended would sound the clip
    // again from its start.
    ALint state = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) alSourcePlay(s.source);
  }

  // Prefers a released source and creates a new one only below the limit; 0 means that none is
  // available.
  ALuint acquireSource() {
    if (!freeSources_.empty()) {
      ALuint s = freeSources_.back();
      freeSources_.pop_back();
      return s;
    }
    if (sourceCount_ >= kMaxSources) return 0;
    ALuint s = 0;
    // Clears any older error, so that the check below speaks only of the call in between.
    // bufferFor() does the same.
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++sourceCount_;
    return s;
  }

  // Stopping comes first because OpenAL refuses to change the buffer of a playing source. The
  // source goes back to the pool undeleted, so sourceCount_ keeps counting it.
  void releaseSource(Sound& s) {
    if (!s.source) return;
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    freeSources_.push_back(s.source);
    s.source = 0;
  }

  // Uploads a clip once and shares the buffer among all voices playing it. A result of 0 means the
  // clip cannot be heard: it is empty, has no valid rate, is neither mono nor stereo, or the
  // upload failed.
  ALuint bufferFor(const ClipPtr& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.name;
    if (it != buffers_.end()) {  // a dead clip's address reused by a new one
      alDeleteBuffers(1, &it->second.name);
      buffers_.erase(it);
    }
    ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : clip->channels == 1 ? AL_FORMAT_MONO16 : 0;
    if (!format) return 0;
    ALuint name = 0;
    alGetError();
    alGenBuffers(1, &name);
    // The size is in bytes: one second of 44100 Hz stereo is 88200 samples, or 176400 bytes.
    // OpenAL copies them.
    alBufferData(name, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &name);
      return 0;
    }
    buffers_[clip.get()] = {clip, name};
    return name;
  }

  // An expired clip means that no source uses the buffer any more, since each Sound holds its clip
  // until its source has been released. Keep that order, or the deletion would fail.
  void forgetUnusedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.name);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;  // null until output is allowed
  std::function<double()> clock_;
  SilentMixer model_;
  std::function<bool()> outputAllowed_;
  bool outputFailed_ = false;
  std::map<VoiceId, Sound> sounds_;
  std::map<const AudioClip*, Buffer> buffers_;
  std::vector<ALuint> freeSources_;
  std::size_t sourceCount_ = 0;
};

}  // namespace

std::unique_ptr<Mixer> createOpenAlMixer(std::function<double()> clock, std::string* error,
                                         std::function<bool()> outputAllowed) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    *error = "no sound device could be opened";
    return nullptr;
  }
  if (outputAllowed && !outputAllowed())
    return std::make_unique<OpenAlMixer>(device, nullptr, std::move(clock), std::move(outputAllowed));
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    *error = "the sound device gave no OpenAL context";
    return nullptr;
  }
  return std::make_unique<OpenAlMixer>(device, context, std::move(clock), nullptr);
}

}  // namespace engine::audio
