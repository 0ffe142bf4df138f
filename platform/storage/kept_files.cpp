#include "platform/storage/kept_files.h"

#include <cstdint>

#include "platform/storage/text_file.h"

namespace engine {
namespace {

// The first free one of base, base.1, ...; when all are taken, the one whose file was written
// longest ago, which is removed first.
bool freeKeptName(const std::string& base, std::string* out, std::string* error) {
  std::string oldest;
  std::int64_t oldestTime = 0;
  for (int i = 0; i < kKeptDamagedFiles; ++i) {
    const std::string name = i == 0 ? base : base + "." + std::to_string(i);
    if (!pathExistsExactPath(name)) {
      *out = name;
      return true;
    }
    FileFacts facts;
    if (fileFactsExactPath(name, &facts) && (oldest.empty() || facts.modifiedNanoseconds < oldestTime)) {
      oldest = name;
      oldestTime = facts.modifiedNanoseconds;
    }
  }
  if (oldest.empty()) {
    *error = "every name from " + base + " to " + base + "." + std::to_string(kKeptDamagedFiles - 1) +
             " is taken by a folder";
    return false;
  }
  std::string why;
  if (!removeFileExactPath(oldest, &why)) {
    *error = "cannot make room among the kept files: " + why;
    return false;
  }
  *out = oldest;
  return true;
}

}  // namespace

bool keepDamagedFile(const std::string& path, std::string* kept, std::string* error) {
  if (kept) kept->clear();
  if (!pathExistsExactPath(path)) return true;  // gone meanwhile: nothing left to keep
  std::string name, why;
  if (!freeKeptName(path + kDamagedSuffix, &name, &why)) {
    *error = "cannot keep the damaged file " + path + ": " + why;
    return false;
  }
  if (!renameFileExactPath(path, name, &why)) {
    *error = "cannot keep the damaged file " + path + " as " + name + ": " + why;
    return false;
  }
  if (kept) *kept = name;
  return true;
}

}  // namespace engine
