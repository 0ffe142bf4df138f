/*
 * Mixes notes into a buffer of doubles, then scales it, converts it to 16-bit samples and lays
 * those out as a WAV file. Notes add to what is already there, so the sum may leave -1..1 until
 * normalise brings it back. The noise state lives in the buffer and runs on from note to note, so
 * adding or reordering noise notes changes the later ones.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// Note 69 is 440 Hz and 12 steps double it, so 57 gives 220. Dividing by 12.0 keeps the fraction
// that integer division would drop.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Buffer::Buffer(double seconds, int sampleRate) : samples_(static_cast<std::size_t>(seconds * sampleRate), 0.0), rate_(sampleRate) {}

void Buffer::add(const Note& n) {
  const auto first = static_cast<std::size_t>(n.start * rate_);
  const auto count = static_cast<std::size_t>(n.length * rate_);
  double phase = 0.0;
  // Samples past the buffer's end are dropped, so a late or long note never grows the sound.
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_;
    const double u = n.length > 0 ? t / n.length : 0.0;
    // Exponential glide sounds even across octaves.
    // pow(1, u) is exactly 1: a steady note skips it and makes the same samples.
    const double hz = n.toHz == n.fromHz ? n.fromHz : n.fromHz * std::pow(n.toHz / n.fromHz, u);
    // Summing hz / rate_ keeps the wave continuous while the pitch glides; the floor keeps phase
    // in 0..1, as the shapes below need.
    phase += hz / rate_;
    phase -= std::floor(phase);
    double v = 0.0;
    switch (n.wave) {
      case Wave::Sine: v = std::sin(kTwoPi * phase); break;
      case Wave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
      case Wave::Triangle: v = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
      case Wave::Saw: v = 2.0 * phase - 1.0; break;
      case Wave::Noise:
        // Unsigned overflow wraps by design. The top 24 bits, divided by 2^23 less 1, give -1 up
        // to just under 1.
        noise_ = noise_ * 1664525u + 1013904223u;
        v = static_cast<double>(noise_ >> 8) / 8388608.0 - 1.0;
        break;
    }
    double env = 1.0;
    if (t < n.attack) env = t / n.attack;
    const double untilEnd = n.length - t;
    // Multiplies the attack, so short notes get both ramps. With release 0.1, a sample 0.05 before
    // the end is halved.
    if (untilEnd < n.release) env *= std::max(0.0, untilEnd / n.release);
    samples_[first + i] += v * env * n.volume;
  }
}

void Buffer::normalise(double peak) {
  double loudest = 0.0;
  for (double s : samples_) loudest = std::max(loudest, std::fabs(s));
  // Silence has no peak to divide by and stays as it is.
  if (loudest <= 0.0) return;
  for (double& s : samples_) s *= peak / loudest;
}

std::vector<std::int16_t> Buffer::pcm16() const {
  std::vector<std::int16_t> out(samples_.size());
  // Clamping keeps the cast in range: 1.0 gives 32767 and -1.0 gives -32767.
  for (std::size_t i = 0; i < samples_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples_[i], -1.0, 1.0) * 32767.0));
  return out;
}

std::vector<unsigned char> wavBytes(const std::vector<std::int16_t>& pcm, int rate) {
  // Sized once and filled by index: the file's layout is fixed, and growing the vector byte by
  // byte from empty makes gcc 12 warn, wrongly, of a write past its end.
  constexpr std::size_t kHeaderBytes = 44;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::vector<unsigned char> b(kHeaderBytes + dataBytes);
  // Writes the low byte first whatever the machine's byte order, as WAV requires.
  auto store = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  auto tag = [&](std::size_t at, const char* s) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(s[i]);
  };
  tag(0, "RIFF");
  // Counts everything after these first 8 bytes: 44 + dataBytes - 8.
  store(4, 36 + dataBytes, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  store(16, 16, 4);
  store(20, 1, 2);  // PCM
  store(22, 1, 2);  // mono
  store(24, static_cast<std::uint32_t>(rate), 4);
  store(28, static_cast<std::uint32_t>(rate * 2), 4);
  store(32, 2, 2);
  store(34, 16, 2);
  tag(36, "data");
  store(40, dataBytes, 4);
  for (std::size_t i = 0; i < pcm.size(); ++i)
    store(kHeaderBytes + 2 * i, static_cast<std::uint16_t>(pcm[i]), 2);
  return b;
}

}  // namespace sfx
