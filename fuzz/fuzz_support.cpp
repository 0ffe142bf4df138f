#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/log/log.h"

namespace fuzz {

const std::string& scratchFolder() {
  static const std::string folder = [] {
    // In memory where there is such a folder: the stores flush every write to the device,
    // which on a disk would slow a run down a hundredfold.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/plumvane-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) broken("cannot make a scratch folder");
    return pattern;
  }();
  return folder;
}

void writeFile(const std::string& path, std::string_view contents) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) broken("cannot write a scratch file");
  if (!contents.empty() && std::fwrite(contents.data(), 1, contents.size(), f) != contents.size()) broken("short write");
  if (std::fclose(f) != 0) broken("cannot close a scratch file");
}

void quietLog() { engine::log::setStderrEnabled(false); }

}  // namespace fuzz
