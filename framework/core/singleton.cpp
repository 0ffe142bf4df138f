/*
 * Keeps one process-wide list of reset functions, filled as service types are first used and
 * walked between runs.
 */
#include "framework/core/singleton.h"

#include <vector>

namespace Plumvane {

namespace {
std::mutex& resetsLock() {
  static std::mutex m;
  return m;
}
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> list;
  return list;
}
}  // namespace

namespace detail {

void registerSingletonReset(void (*reset)()) {
  std::lock_guard<std::mutex> hold(resetsLock());
  resets().push_back(reset);
}

std::string singletonDestroyedWarning(std::string_view fullName) {
  return "[Singleton] Instance '" + std::string(fullName) + "' already destroyed. Returning null.";
}

void resetSingletons() {
  std::vector<void (*)()> list;
  {
    std::lock_guard<std::mutex> hold(resetsLock());
    // Copied under the lock and run after its release, so no reset runs while the list is locked.
    // The list keeps its entries, because each type registers only once per process.
    list = resets();
  }
  for (auto reset : list) reset();
}

}  // namespace detail

}  // namespace Plumvane
