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

// What the reader of a file may find in its place. The input chooses it with a marker at its
// start, which the fuzzer finds through its comparisons: "\xff\xfePIPE" a named pipe with no
// writer, "\xff\xfeZERO" a link to /dev/zero, "\xff\xfeHUGE" the rest of the input followed
// by a hole that makes the file `hugeBytes` long; any other input is the file's whole text.
enum class Placed { Text, Pipe, Device, Huge };
// Puts that at `path` (replacing what was there) and says which it was.
Placed placeFile(const std::string& path, std::string_view input, std::uint64_t hugeBytes);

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
