// Save-file cipher costs beside independent implementations on the same data in the same
// process. Each "Vs" benchmark alternates ours and theirs within every iteration and
// reports both times and the ratio ours / theirs (below 1 means ours is faster), so drift
// in machine load falls on both sides alike. Run in a Release build, e.g.
//   bench_security --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.
#include "framework/data/security.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/cbc.h"
#include "platform/crypto/pbkdf2.h"
#include "bench/paired_timing.h"

#include <benchmark/benchmark.h>
#include <mcrypt.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace crypto = engine::crypto;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMiB = 1 << 20;
// The array holds nine bytes with its terminator. The record benchmarks pass the length 8 to
// OpenSSL by hand, so a phrase of another length needs those literals changed too.
constexpr char kPassPhrase[] = "Wxyz2024";
// The size of a profile record with a few skins.
constexpr char kRecord[] =
    R"({"nCoins":1520,"level":14,"playCount":37,"nTablets":3,"firstTime":"03/15/2021 14:05:09","skins":["Boy","Ninja","Robot"],"currentSkin":2})";

// A fixed seed gives the same bytes on every run, so figures from different runs rest on the same
// data. Each byte is the low eight bits of one 32-bit draw.
Bytes randomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 engine(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(engine());
  return out;
}

using benchpair::compare;

// SHA-1 yields 20 bytes per output block, so a 32-byte key takes two blocks of 1000 rounds each:
// 2000 HMAC rounds per derivation on either side.
void Pbkdf2HmacSha1_1000x32_VsOpenSsl(benchmark::State& state) {
  const Bytes salt = randomBytes(32, 1);
  // Built from a C string, the view stops at the terminator, so both sides hash 8 bytes and not
  // the array's 9.
  const std::string_view pass = kPassPhrase;
  std::array<std::uint8_t, 32> ourKey{}, theirKey{};
  compare(
      state,
      [&] {
        crypto::pbkdf2HmacSha1({reinterpret_cast<const std::uint8_t*>(pass.data()), pass.size()},
                               salt, 1000, ourKey);
        benchmark::DoNotOptimize(ourKey);
      },
      [&] {
        PKCS5_PBKDF2_HMAC_SHA1(pass.data(), static_cast<int>(pass.size()), salt.data(), 32, 1000,
                               32, theirKey.data());
        benchmark::DoNotOptimize(theirKey);
      });
  // Checked once after the timed loop, so the comparison costs neither side anything. Equal inputs
  // must give equal keys; a mismatch marks the run as failed.
  if (ourKey != theirKey) state.SkipWithError("derived keys differ");
}
BENCHMARK(Pbkdf2HmacSha1_1000x32_VsOpenSsl)->Unit(benchmark::kMicrosecond);

// Owns one open libmcrypt module for its lifetime. Copying is deleted because two owners would
// close the same handle twice.
class Mcrypt {
public:
  Mcrypt() {
    // In libmcrypt's naming 256 is the block size in bits, so blocks and chaining value are 32
    // bytes; AES has 16-byte blocks and would give other output. The casts are there because the C
    // interface takes non-const strings.
    module_ = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr,
                                 const_cast<char*>("cbc"), nullptr);
    // Throwing here means the destructor never runs, so the failed handle is not passed to the
    // close call.
    if (module_ == MCRYPT_FAILED) throw std::runtime_error("no rijndael-256 cbc in libmcrypt");
  }
  ~Mcrypt() { mcrypt_module_close(module_); }
  Mcrypt(const Mcrypt&) = delete;
  Mcrypt& operator=(const Mcrypt&) = delete;

  // Key schedule and chaining value set afresh, as ours does per call.
  template <class Step>
  void run(Bytes key, Bytes iv, Bytes& data, Step step) {
    // Key and chaining value arrive by value because libmcrypt wants mutable pointers while the
    // callers' vectors are const; the copies count in the measured time. Data is changed in place
    // and must be a whole number of 32-byte blocks, as this call adds no padding: 1 MiB is 32,768
    // blocks.
    mcrypt_generic_init(module_, key.data(), 32, iv.data());
    step(module_, data.data(), static_cast<int>(data.size()));
    // Ends this key's use but leaves the module open for the next iteration.
    mcrypt_generic_deinit(module_);
  }

private:
  MCRYPT module_;
};

void Rijndael256CbcEncrypt_1MiB_VsLibmcrypt(benchmark::State& state) {
  const Bytes key = randomBytes(32, 2), iv = randomBytes(32, 3);
  Bytes ours = randomBytes(kMiB, 4), theirs = ours;
  Mcrypt mcrypt;
  compare(
      state,
      [&] {
        const crypto::Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
        crypto::cbcEncryptInPlace(cipher, std::span<const std::uint8_t, 32>(iv.data(), 32), ours);
        // Makes the compiler treat the buffer as read, so the in-place writes cannot be dropped as
        // unused.
        benchmark::ClobberMemory();
      },
      [&] {
        mcrypt.run(key, iv, theirs, [](MCRYPT m, void* d, int n) { mcrypt_generic(m, d, n); });
        benchmark::ClobberMemory();
      },
      kMiB);
  // Both sides re-encipher their own previous output each iteration, so they stay equal.
  if (ours != theirs) state.SkipWithError("cipher texts differ");
}
BENCHMARK(Rijndael256CbcEncrypt_1MiB_VsLibmcrypt)->Unit(benchmark::kMillisecond);

void Rijndael256CbcDecrypt_1MiB_VsLibmcrypt(benchmark::State& state) {
  const Bytes key = randomBytes(32, 5), iv = randomBytes(32, 6);
  // Random bytes serve as cipher text because unpadded CBC deciphers any whole number of blocks.
  // Each iteration deciphers the previous result, so both buffers must start equal.
  Bytes ours = randomBytes(kMiB, 7), theirs = ours;
  Mcrypt mcrypt;
  compare(
      state,
      [&] {
        const crypto::Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
        crypto::cbcDecryptInPlace(cipher, std::span<const std::uint8_t, 32>(iv.data(), 32), ours);
        benchmark::ClobberMemory();
      },
      [&] {
        mcrypt.run(key, iv, theirs, [](MCRYPT m, void* d, int n) { mdecrypt_generic(m, d, n); });
        benchmark::ClobberMemory();
      },
      kMiB);
  if (ours != theirs) state.SkipWithError("plain texts differ");
}
BENCHMARK(Rijndael256CbcDecrypt_1MiB_VsLibmcrypt)->Unit(benchmark::kMillisecond);

void Base64Encode_1MiB_VsOpenSsl(benchmark::State& state) {
  const Bytes data = randomBytes(kMiB, 8);
  std::string ours;
  // EVP_EncodeBlock writes a terminating NUL after the text, hence the extra byte: 1,048,576 bytes
  // make 349,526 groups of four, 1,398,104 characters, plus one.
  std::string theirs(crypto::base64EncodedLength(kMiB) + 1, '\0');
  compare(
      state,
      [&] {
        ours = crypto::base64Encode(data);
        benchmark::DoNotOptimize(ours.data());
      },
      [&] {
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(theirs.data()), data.data(),
                        static_cast<int>(data.size()));
        benchmark::DoNotOptimize(theirs.data());
      },
      kMiB);
  // Drops the NUL's place so that the lengths match before comparing.
  theirs.pop_back();
  if (ours != theirs) state.SkipWithError("encodings differ");
}
BENCHMARK(Base64Encode_1MiB_VsOpenSsl)->Unit(benchmark::kMillisecond);

void Base64Decode_1MiB_VsOpenSsl(benchmark::State& state) {
  const std::string text = crypto::base64Encode(randomBytes(kMiB, 9));
  // EVP_DecodeBlock writes three bytes for every four characters, padding included, so the buffer
  // needs 1,048,578 bytes, two more than the data.
  Bytes theirs(text.size() / 4 * 3);
  compare(
      state,
      [&] {
        auto decoded = crypto::base64Decode(text);
        benchmark::DoNotOptimize(decoded.value.data());
      },
      [&] {
        EVP_DecodeBlock(theirs.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        benchmark::DoNotOptimize(theirs.data());
      },
      kMiB);
}
BENCHMARK(Base64Decode_1MiB_VsOpenSsl)->Unit(benchmark::kMillisecond);

// The cipher's share of a profile save and load, against the key derivation alone as the
// system library does it: the floor that any implementation of the format pays.
void SecurityEncryptRecord_VsOpenSslPbkdf2(benchmark::State& state) {
  const Bytes salt = randomBytes(32, 10);
  std::array<std::uint8_t, 32> theirKey{};
  // No byte count is passed, so only times and the ratio are reported. Were both derivations
  // equally fast, a ratio of 1.05 would put everything else in Encrypt at 5% of a derivation.
  compare(
      state,
      [&] {
        std::string text = Plumvane::Security::Encrypt(kRecord, kPassPhrase);
        benchmark::DoNotOptimize(text.data());
      },
      [&] {
        PKCS5_PBKDF2_HMAC_SHA1(kPassPhrase, 8, salt.data(), 32, 1000, 32, theirKey.data());
        benchmark::DoNotOptimize(theirKey);
      });
}
BENCHMARK(SecurityEncryptRecord_VsOpenSslPbkdf2)->Unit(benchmark::kMicrosecond);

void SecurityDecryptRecord_VsOpenSslPbkdf2(benchmark::State& state) {
  // Made once, outside the timing, and never modified, so every iteration deciphers the same text.
  const std::string text = Plumvane::Security::Encrypt(kRecord, kPassPhrase);
  const Bytes salt = randomBytes(32, 11);
  std::array<std::uint8_t, 32> theirKey{};
  compare(
      state,
      [&] {
        std::string plain = Plumvane::Security::Decrypt(text, kPassPhrase);
        benchmark::DoNotOptimize(plain.data());
      },
      [&] {
        PKCS5_PBKDF2_HMAC_SHA1(kPassPhrase, 8, salt.data(), 32, 1000, 32, theirKey.data());
        benchmark::DoNotOptimize(theirKey);
      });
}
BENCHMARK(SecurityDecryptRecord_VsOpenSslPbkdf2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
