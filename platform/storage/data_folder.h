// The application's data folder: where the save file, the preferences and the local services'
// records live.
//
// One folder per process. The front-end sets it from `--data-dir` before the game starts;
// otherwise it is the per-user default ($XDG_DATA_HOME/plumvane, else ~/.local/share/plumvane).
// The folder is created on first use. Its path is kept absolute, so `persistentDataPath()`
// followed by "/save.dat" is a full path.
//
// Game code names files inside the folder: either relative ("save.dat", "events/ads.jsonl")
// or as a full path that starts with the folder's own path. A path that would leave the folder
// (a ".." part, or a full path elsewhere) is refused with an error and touches nothing: file
// names can come from outside (remote settings, content), and they must not reach other files.
// Writes are atomic (see text_file.h) and create missing subfolders inside the data folder.
//
// Main thread only. Changing the folder bumps `generation()`, which tells caches of files in
// the old folder (the key-value store) to reload.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/text_file.h"

namespace engine {

class DataFolder {
 public:
  // The folder of this process. Before any setCurrent it is the per-user default.
  static const DataFolder& current();
  // An empty root goes back to the per-user default. Relative roots are taken from the
  // working directory at the time of the call.
  static void setCurrent(const std::string& root);
  static std::string defaultRoot();
  static std::uint64_t generation();

  explicit DataFolder(const std::string& root);

  const std::string& root() const { return root_; }
  // The full path of a file inside the folder, or false with a message when `path` is empty,
  // contains a NUL byte, has a ".." part or is a full path outside the folder.
  [[nodiscard]] bool resolve(std::string_view path, std::string* full, std::string* error) const;
  [[nodiscard]] bool ensureExists(std::string* error) const;

 private:
  std::string root_;
};

// The current data folder's path, created if missing (a failure is logged; writes then fail
// with their own errors).
std::string persistentDataPath();

// Files inside the current data folder (see above for what a path may be).
// Reads as readTextFileExactPath does, with the same cap and the same account of a failure.
[[nodiscard]] bool readTextFile(std::string_view path, std::string* out, std::string* error,
                                std::uint64_t maxBytes = kDefaultMaxReadBytes, ReadFailure* failure = nullptr);
[[nodiscard]] bool writeTextFileAtomic(std::string_view path, std::string_view text, std::string* error);
[[nodiscard]] bool removeTextFile(std::string_view path, std::string* error);
// False for a file that does not exist and for a path that is refused.
bool textFileExists(std::string_view path);

}  // namespace engine
