// A tiny deterministic synthesiser for the game's sound effects and music.
//
// Sounds are built from notes: an oscillator (sine, square, triangle, saw or noise) with a
// pitch glide and an attack/decay envelope, mixed into a mono float buffer. The noise comes
// from a fixed-seed generator, so every build writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Note {
  double start = 0.0;     // seconds into the sound
  double length = 0.1;    // seconds
  double fromHz = 440.0;  // pitch at the start
  double toHz = 440.0;    // pitch at the end (a glide)
  Wave wave = Wave::Sine;
  double volume = 0.5;
  double attack = 0.005;  // seconds to full volume
  double release = 0.05;  // seconds of fade at the end
};

class Buffer {
 public:
  Buffer(double seconds, int sampleRate);
  void add(const Note& note);
  // Scales so the loudest sample sits at `peak` (0..1).
  void normalise(double peak);
  std::vector<std::int16_t> pcm16() const;
  int sampleRate() const { return rate_; }

 private:
  std::vector<double> samples_;
  int rate_;
  std::uint32_t noise_ = 0x12345678u;
};

// RIFF/WAVE, 16-bit PCM mono.
std::vector<unsigned char> wavBytes(const std::vector<std::int16_t>& pcm, int sampleRate);

double noteHz(int midiNote);

}  // namespace sfx
