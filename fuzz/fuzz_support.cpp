/*
 * Puts fuzz input on disk under a path the target chooses, usable with the per-process folder made
 * here. placeFile clears the path, then picks a pipe, a device link or a regular file, the last
 * written through writeFile.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/log.h"

namespace fuzz {

const std::string& scratchFolder() {
  static const std::string folder = [] {
    // In memory where there is such a folder: the stores flush every write to the device,
    // which on a disk would slow a run down a hundredfold.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/plumvane-fuzz-XXXXXX";
    // mkdtemp overwrites the six X's in place, so `pattern` then holds the real path.
    if (!::mkdtemp(pattern.data())) broken("cannot make a scratch folder");
    return pattern;
  }();
  return folder;
}

void writeFile(const std::string& path, std::string_view contents) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) broken("cannot write a scratch file");
  if (!contents.empty() && std::fwrite(contents.data(), 1, contents.size(), f) != contents.size()) broken("short write");
  // Buffered bytes may reach the file only at the close, so a full disk can show up here first.
  if (std::fclose(f) != 0) broken("cannot close a scratch file");
}

Placed placeFile(const std::string& path, std::string_view input, std::uint64_t hugeBytes) {
  std::error_code ignored;
  // Removes a link itself, not its target; a leftover pipe would make mkfifo fail or block the
  // open in writeFile.
  std::filesystem::remove(path, ignored);
  auto marked = [&](std::string_view marker) {
    // The first test also guards the second substr, which throws on input shorter than 2 bytes.
    return input.substr(0, 2) == "\xff\xfe" && input.substr(2, marker.size()) == marker;
  };
  if (marked("PIPE")) {
    if (::mkfifo(path.c_str(), 0600) != 0) broken("cannot make a named pipe");
    return Placed::Pipe;
  }
  if (marked("ZERO")) {
    std::filesystem::create_symlink("/dev/zero", path);
    return Placed::Device;
  }
  if (marked("HUGE")) {
    // Skips 2 prefix bytes and 4 marker bytes: "\xff\xfeHUGE{}" leaves "{}" before the hole.
    writeFile(path, input.substr(6));
    std::filesystem::resize_file(path, hugeBytes);  // sparse: no room taken
    return Placed::Huge;
  }
  writeFile(path, input);
  return Placed::Text;
}

void quietLog() { engine::log::setStderrEnabled(false); }

}  // namespace fuzz
