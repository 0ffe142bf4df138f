// What the fuzz targets share: a private scratch folder, quiet logging, and a check that
// aborts (so the fuzzer records the input) when a reader hands out something it promised not
// to: a non-finite number, a number out of its range, a success without data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The input as text.
inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process for files the target writes (created once, never shared).
const std::string& scratchFolder();

// Writes `contents` to `path` (whole), aborting when it cannot: a target that cannot set up
// its input tests nothing.
void writeFile(const std::string& path, std::string_view contents);

// Turns off the log's standard-error output, which would slow every run down.
void quietLog();

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) ::fuzz::broken(#condition); \
  } while (0)

}  // namespace fuzz
