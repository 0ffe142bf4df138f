// A data folder of a run's own: made empty when the run starts and removed with everything in
// it when the run is over, so that a run that must not touch the player's save (--level) reads
// none and leaves none behind.
#pragma once

#include <string>

namespace app {

class ScratchDataFolder {
 public:
  ScratchDataFolder() = default;
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  // Makes a fresh folder in the system's temporary folder; false with a message if it cannot.
  [[nodiscard]] bool make(std::string* error);
  // The folder's path; empty before make() or after remove().
  const std::string& path() const { return path_; }
  void remove();

 private:
  std::string path_;
};

}  // namespace app
