/*
 * Converts between the bytes of a WAV file and a clip of 16-bit samples. Decoding walks the
 * chunks, noting the format fields and where the sample data lies, and judges them only after the
 * walk, so the two chunks may come in either order. Encoding writes one fixed layout, a 44-byte
 * header followed by the samples. Both directions handle numbers byte by byte, so the result does
 * not depend on the machine's byte order or on alignment.
 */
#include "platform/audio/audio_clip.h"

#include <cstring>

namespace engine::audio {

namespace {

// Lowest byte first: 44 AC 00 00 in hex gives 0xAC44, which is 44100. Each byte is widened before
// its shift so that the top one cannot run into an int's sign bit.
std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Little-endian stores; each returns the byte after the value.
std::uint8_t* put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(v >> (8 * i));
  return at;
}
std::uint8_t* put16(std::uint8_t* at, std::uint16_t v) {
  *at++ = static_cast<std::uint8_t>(v);
  *at++ = static_cast<std::uint8_t>(v >> 8);
  return at;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// Drops the folders and the last extension only: "sfx/step.left.wav" becomes "step.left". A dot in
// first place is kept, so ".wav" stays whole rather than giving an empty name.
std::string clipNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.find_last_of('.');
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  return file;
}

// `out` is assigned only after every check has passed, so a failure leaves it as it was. `error`
// must not be null.
bool decodeWav(const std::vector<std::uint8_t>& bytes, const std::string& path, AudioClip* out, std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = "sound file '" + path + "': " + what;
    return false;
  };
  const std::size_t size = bytes.size();
  const std::uint8_t* b = bytes.data();
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");

  bool haveFormat = false;
  std::uint16_t channels = 0, bits = 0;
  std::uint32_t rate = 0;
  // Points into `bytes` and copies nothing yet. Null means no data chunk was seen; an empty data
  // chunk still sets it and gives a clip without samples.
  const std::uint8_t* data = nullptr;
  std::uint32_t dataSize = 0;

  // Chunks follow the 12-byte header, each padded to an even size; unknown ones are skipped.
  std::size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
  while (at + 8 <= size) {
    const std::uint8_t* chunk = b + at;
    const std::uint32_t chunkSize = u32(chunk + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= size, so the subtraction cannot wrap, whereas adding
    // an untrusted chunkSize to body could on a 32-bit size_t.
    if (chunkSize > size - body) {
      if (std::memcmp(chunk, "data", 4) == 0)
        return fail("the data chunk says " + std::to_string(chunkSize) + " bytes but the file holds " +
                    std::to_string(size - body) + " (cut short?)");
      return fail("chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' runs past the end of the file");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) return fail("the format chunk is too short");
      std::uint16_t format = u16(b + body);
      channels = u16(b + body + 2);
      rate = u32(b + body + 4);
      bits = u16(b + body + 14);
      if (format == kFormatExtensible) {
        // The sub-format's first two bytes carry the real format tag.
        if (chunkSize < 40) return fail("the extensible format chunk is too short");
        format = u16(b + body + 24);
      }
      if (format != kFormatPcm) return fail("format " + std::to_string(format) + " is not supported (only PCM, format 1)");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = b + body;
      dataSize = chunkSize;
    }
    // An odd size is followed by one pad byte that the size does not count: a chunk of 5 bytes
    // moves on by 6. If the pad is missing at the end of the file, the loop simply ends.
    at = body + chunkSize + (chunkSize & 1u);
  }

  if (!haveFormat) return fail("no format chunk");
  if (!data) return fail("no data chunk");
  if (bits != 16) return fail(std::to_string(bits) + "-bit samples are not supported (only 16-bit)");
  if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels are not supported (only mono or stereo)");
  if (rate == 0) return fail("the sample rate is 0");
  // One frame holds a 2-byte sample for each channel, so stereo data of 10 bytes is refused: 10 %
  // 4 leaves 2.
  const std::size_t frameBytes = 2u * channels;
  if (dataSize % frameBytes != 0)
    return fail("the data chunk's " + std::to_string(dataSize) + " bytes are not whole " + std::to_string(channels) +
                "-channel 16-bit frames");

  AudioClip clip;
  clip.name = clipNameOf(path);
  clip.path = path;
  clip.sampleRate = static_cast<int>(rate);
  clip.channels = channels;
  // Counts samples over all channels, not frames; stereo samples stay interleaved as in the file.
  clip.samples.resize(dataSize / 2);
  for (std::size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] = static_cast<std::int16_t>(u16(data + 2 * i));
  *out = std::move(clip);
  return true;
}

// Writes the clip's channels and rate as they are, without the checks decoding makes. The clip's
// name and path are not stored.
std::vector<std::uint8_t> encodeWav(const AudioClip& clip) {
  // Sized once and filled by index: the layout is fixed, and growing the vector from empty
  // makes gcc 12 warn, wrongly, of a write past its end.
  constexpr std::size_t kHeaderBytes = 44;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  const std::uint16_t channels = static_cast<std::uint16_t>(clip.channels);
  const std::uint32_t rate = static_cast<std::uint32_t>(clip.sampleRate);
  std::vector<std::uint8_t> out(kHeaderBytes + dataBytes);
  std::uint8_t* p = out.data();
  auto tag = [&](const char* s) {
    std::memcpy(p, s, 4);
    p += 4;
  };
  tag("RIFF");
  // The size leaves out the 8 bytes of the tag and of itself, hence 44 - 8 = 36. Four samples make
  // 8 data bytes, so 44 is written here and the file has 52 bytes.
  p = put32(p, 36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  p = put32(p, 16);
  p = put16(p, kFormatPcm);
  p = put16(p, channels);
  p = put32(p, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  p = put32(p, rate * channels * 2);
  p = put16(p, static_cast<std::uint16_t>(channels * 2));
  p = put16(p, 16);
  tag("data");
  p = put32(p, dataBytes);
  // Two bytes a sample keep the data size even, so no pad byte is needed after it.
  for (std::int16_t s : clip.samples) p = put16(p, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine::audio
