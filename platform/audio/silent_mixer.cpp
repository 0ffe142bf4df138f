/*
 * Keeps time for voices by arithmetic rather than by stepping them: each voice holds an anchor, a
 * clock time with the clip position reached then, and played() extrapolates from it at the current
 * pitch. ended() compares the result with the clip's length, and live() uses that so queries treat
 * a finished voice as gone even before update() erases it. A pitch or loop change must reanchor
 * first, while the old values still apply. voices_ stays sorted by id, which the binary search in
 * find() needs.
 */
#include "platform/audio/silent_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {
// Frame times are sums of decimal fractions; a voice that ends at 1.2 s must end in the frame
// whose clock reads 1.2000000000000002 or 1.1999999999999997 alike.
constexpr double kClockSlack = 1e-9;
}  // namespace

SilentMixer::SilentMixer(std::function<double()> clock) : clock_(std::move(clock)) {}

double SilentMixer::played(const Voice& v, double now) const {
  // Before startsAt the elapsed time clamps to 0, so a waiting voice stays at its anchor. Anchored
  // at 0.5 s with pitch 2, a voice is at 0.5 + 0.25 * 2 = 1.0 s a quarter second later.
  const double from = std::max(v.anchorTime, v.info.startsAt);
  return v.anchorPosition + std::max(0.0, now - from) * std::max(0.f, v.info.pitch);
}

bool SilentMixer::ended(const Voice& v, double now) const {
  // A waiting voice has not ended, even when its clip has zero length.
  if (v.info.loop || now + kClockSlack < v.info.startsAt) return false;
  return played(v, now) + kClockSlack >= v.info.clip->lengthSeconds();
}

SilentMixer::Voice* SilentMixer::find(VoiceId id) {
  auto it = std::lower_bound(voices_.begin(), voices_.end(), id, [](const Voice& v, VoiceId key) { return v.id < key; });
  return it != voices_.end() && it->id == id ? &*it : nullptr;
}

const SilentMixer::Voice* SilentMixer::find(VoiceId id) const { return const_cast<SilentMixer*>(this)->find(id); }

const SilentMixer::Voice* SilentMixer::live(VoiceId id) const {
  const Voice* v = find(id);
  if (!v || ended(*v, clock_())) return nullptr;
  return v;
}

void SilentMixer::reanchor(Voice& v, double now) {
  double position = played(v, now);
  const double length = v.info.clip->lengthSeconds();
  // After 5 s of a 2 s loop the anchor becomes 1 s, so switching the loop off leaves 1 s to play;
  // unwrapped, 5 >= 2 would end the voice at once.
  if (v.info.loop && length > 0.0) position = std::fmod(position, length);
  v.anchorPosition = position;
  v.anchorTime = std::max(now, v.info.startsAt);
}

VoiceId SilentMixer::start(const VoiceStart& start) {
  if (!start.clip) return 0;
  const double now = clock_();
  Voice v;
  v.info.clip = start.clip;
  v.info.volume = start.volume;
  v.info.pitch = start.pitch;
  v.info.loop = start.loop;
  v.info.startsAt = now + std::max(0.0, start.delaySeconds);
  v.anchorTime = v.info.startsAt;
  v.anchorPosition = 0.0;
  const VoiceId id = nextId_++;
  v.id = id;
  voices_.push_back(std::move(v));
  return id;
}

void SilentMixer::stop(VoiceId id) {
  if (Voice* v = find(id)) voices_.erase(voices_.begin() + (v - voices_.data()));
}

void SilentMixer::setVolume(VoiceId id, float volume) {
  if (Voice* v = find(id)) v->info.volume = volume;
}

void SilentMixer::setPitch(VoiceId id, float pitch) {
  Voice* v = find(id);
  if (!v || ended(*v, clock_())) return;
  // What has played so far stays played; from now on the clip runs at the new speed.
  reanchor(*v, clock_());
  v->info.pitch = pitch;
}

void SilentMixer::setLoop(VoiceId id, bool loop) {
  Voice* v = find(id);
  // An ended voice may still be in the list; setting loop on it would make ended() false and
  // revive it.
  if (!v || ended(*v, clock_())) return;
  // Ending a loop lets the current pass finish; it does not end the voice at once.
  reanchor(*v, clock_());
  v->info.loop = loop;
}

bool SilentMixer::isPlaying(VoiceId id) const { return live(id) != nullptr; }

double SilentMixer::position(VoiceId id) const {
  const Voice* v = live(id);
  if (!v) return 0.0;
  const double p = played(*v, clock_());
  const double length = v->info.clip->lengthSeconds();
  if (v->info.loop) return length > 0.0 ? std::fmod(p, length) : 0.0;
  return std::min(p, length);
}

void SilentMixer::update() {
  const double now = clock_();
  // remove_if keeps the surviving voices in order, so the ids stay sorted.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return ended(v, now); }), voices_.end());
}

std::optional<SilentMixer::VoiceInfo> SilentMixer::voice(VoiceId id) const {
  const Voice* v = live(id);
  if (!v) return std::nullopt;
  VoiceInfo info = v->info;
  info.sounding = clock_() + kClockSlack >= v->info.startsAt;
  return info;
}

std::size_t SilentMixer::voiceCount() const {
  const double now = clock_();
  return static_cast<std::size_t>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !ended(v, now); }));
}

}  // namespace engine::audio
