#include "synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Buffer::Buffer(double seconds, int sampleRate) : samples_(static_cast<std::size_t>(seconds * sampleRate), 0.0), rate_(sampleRate) {}

void Buffer::add(const Note& n) {
  const auto first = static_cast<std::size_t>(n.start * rate_);
  const auto count = static_cast<std::size_t>(n.length * rate_);
  double phase = 0.0;
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_;
    const double u = n.length > 0 ? t / n.length : 0.0;
    // Exponential glide sounds even across octaves.
    // pow(1, u) is exactly 1: a steady note skips it and makes the same samples.
    const double hz = n.toHz == n.fromHz ? n.fromHz : n.fromHz * std::pow(n.toHz / n.fromHz, u);
    phase += hz / rate_;
    phase -= std::floor(phase);
    double v = 0.0;
    switch (n.wave) {
      case Wave::Sine: v = std::sin(kTwoPi * phase); break;
      case Wave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
      case Wave::Triangle: v = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
      case Wave::Saw: v = 2.0 * phase - 1.0; break;
      case Wave::Noise:
        noise_ = noise_ * 1664525u + 1013904223u;
        v = static_cast<double>(noise_ >> 8) / 8388608.0 - 1.0;
        break;
    }
    double env = 1.0;
    if (t < n.attack) env = t / n.attack;
    const double untilEnd = n.length - t;
    if (untilEnd < n.release) env *= std::max(0.0, untilEnd / n.release);
    samples_[first + i] += v * env * n.volume;
  }
}

void Buffer::normalise(double peak) {
  double loudest = 0.0;
  for (double s : samples_) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0.0) return;
  for (double& s : samples_) s *= peak / loudest;
}

std::vector<std::int16_t> Buffer::pcm16() const {
  std::vector<std::int16_t> out(samples_.size());
  for (std::size_t i = 0; i < samples_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples_[i], -1.0, 1.0) * 32767.0));
  return out;
}

std::vector<unsigned char> wavBytes(const std::vector<std::int16_t>& pcm, int rate) {
  std::vector<unsigned char> b;
  b.reserve(44 + pcm.size() * 2);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto tag = [&](const char* s) { b.insert(b.end(), s, s + 4); };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
  return b;
}

}  // namespace sfx
