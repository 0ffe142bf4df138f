// One profile save beside the system crypto library's PBKDF2-HMAC-SHA1 alone, on the same
// pass phrase and the same kind of salt, in the same process. "SaveVsPbkdf2" runs both
// alternately within every iteration and reports ours_us, theirs_us and ratio = save / PBKDF2,
// so that drift in machine load falls on both alike. The other benchmarks split the save into
// its parts. The save writes into a fresh temporary data folder, replacing one file, with the
// same atomic write (temporary file, flush to the device, rename) the game uses.
//
// Run a Release build, e.g.
//   bench_profile --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// and read the medians.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "framework/data/save_file.h"
#include "framework/data/security.h"
#include "platform/crypto/pbkdf2.h"
#include "platform/storage/data_folder.h"
#include "bench/paired_timing.h"

namespace {


constexpr char kPassPhrase[] = "Wren7531";

Plumvane::ProfileUserData sampleRecord() {
  Plumvane::ProfileUserData r;
  r.nCoins = 1520;
  r.level = 14;
  r.playCount = 37;
  r.nTablets = 3;
  r.firstTime = "03/15/2021 14:05:09";
  r.skins = {"Boy", "Ninja", "Robot"};
  r.currentSkin = 2;
  return r;
}

// A temporary data folder for the whole run, removed at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plumvane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    engine::DataFolder::setCurrent(path_);
  }
  ~BenchFolder() {
    engine::DataFolder::setCurrent("");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string saveFile() const { return path_ + "/save.dat"; }

 private:
  std::string path_;
};

BenchFolder& folder() {
  static BenchFolder f;
  return f;
}

void save(const Plumvane::ProfileUserData& record) {
  std::string error;
  if (!Plumvane::writeSaveFile(record, kPassPhrase, folder().saveFile(), &error)) throw std::runtime_error(error);
}

std::array<std::uint8_t, 32> freshSalt(std::mt19937& random) {
  std::array<std::uint8_t, 32> salt{};
  for (auto& b : salt) b = static_cast<std::uint8_t>(random());
  return salt;
}

void SaveVsPbkdf2(benchmark::State& state) {
  const Plumvane::ProfileUserData record = sampleRecord();
  std::mt19937 random(7);
  std::array<std::uint8_t, 32> key{};
  // Each derivation gets a fresh salt, as each save does; drawing it is part of ours' step.
  std::array<std::uint8_t, 32> salt{};
  benchpair::compare(
      state,
      [&] {
        salt = freshSalt(random);
        save(record);
      },
      [&] {
        PKCS5_PBKDF2_HMAC_SHA1(kPassPhrase, 8, salt.data(), 32, Plumvane::Security::DerivationIterations, 32, key.data());
        benchmark::DoNotOptimize(key);
      });
}
BENCHMARK(SaveVsPbkdf2)->Unit(benchmark::kMicrosecond);

// The parts of a save.
void SaveParts_KeyDerivation(benchmark::State& state) {
  std::mt19937 random(8);
  std::array<std::uint8_t, 32> key{};
  for (auto _ : state) {
    const auto salt = freshSalt(random);
    engine::crypto::pbkdf2HmacSha1({reinterpret_cast<const std::uint8_t*>(kPassPhrase), 8}, salt,
                                   Plumvane::Security::DerivationIterations, key);
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(SaveParts_KeyDerivation)->Unit(benchmark::kMicrosecond);

void SaveParts_RecordAndCipher(benchmark::State& state) {
  const Plumvane::ProfileUserData record = sampleRecord();
  std::string text, error;
  for (auto _ : state) {
    if (!Plumvane::encodeSaveText(record, kPassPhrase, &text, &error)) throw std::runtime_error(error);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(SaveParts_RecordAndCipher)->Unit(benchmark::kMicrosecond);

void SaveParts_AtomicWrite(benchmark::State& state) {
  std::string text, error;
  if (!Plumvane::encodeSaveText(sampleRecord(), kPassPhrase, &text, &error)) throw std::runtime_error(error);
  for (auto _ : state) {
    if (!engine::writeTextFileAtomic(folder().saveFile(), text, &error)) throw std::runtime_error(error);
  }
}
BENCHMARK(SaveParts_AtomicWrite)->Unit(benchmark::kMicrosecond);

void Pbkdf2_SystemLibrary(benchmark::State& state) {
  std::mt19937 random(9);
  std::array<std::uint8_t, 32> key{};
  for (auto _ : state) {
    const auto salt = freshSalt(random);
    PKCS5_PBKDF2_HMAC_SHA1(kPassPhrase, 8, salt.data(), 32, Plumvane::Security::DerivationIterations, 32, key.data());
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(Pbkdf2_SystemLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
