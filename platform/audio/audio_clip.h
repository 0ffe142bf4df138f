// Audio clips: decoded sound data, and the WAV reader that makes them.
//
// A clip is immutable once made and shared (std::shared_ptr<const AudioClip>) between the clip
// library and the voices that play it, so a clip stays alive while it sounds. Its name is the
// file name without folder and extension ("sounds/coin.wav" is "coin"), which is how sound
// players look clips up.
//
// The reader takes RIFF/WAVE files with 16-bit PCM samples, mono or stereo, at any sample rate
// (the extensible format header is accepted when it holds PCM). Anything else, and any file
// that is cut short or inconsistent, gives an error naming the file and what is wrong, and no
// clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

struct AudioClip {
  std::string name;
  std::string path;  // the content path it came from; empty for clips made in code
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved by channel

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double lengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// The name a clip of this path gets: the file name without folders and extension.
std::string clipNameOf(const std::string& path);

// Decodes a WAV file's bytes; `path` names the file in errors and gives the clip its name.
[[nodiscard]] bool decodeWav(const std::vector<std::uint8_t>& bytes, const std::string& path, AudioClip* out,
                             std::string* error);

// Writes 16-bit PCM WAV bytes (tests, generated sounds).
std::vector<std::uint8_t> encodeWav(const AudioClip& clip);

}  // namespace engine::audio
