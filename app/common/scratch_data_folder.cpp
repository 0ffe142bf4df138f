#include "app/common/scratch_data_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <stdlib.h>

namespace app {

ScratchDataFolder::~ScratchDataFolder() { remove(); }

bool ScratchDataFolder::make(std::string* error) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    *error = "no temporary folder for the run's data: " + ec.message();
    return false;
  }
  // mkdtemp makes the folder itself, owned by this user and private to them, under a name
  // no other process chose: nothing already there is reused.
  std::string pattern = (base / "plumvane-level-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    *error = "cannot make a temporary data folder in '" + base.string() + "': " + std::strerror(errno);
    return false;
  }
  path_ = name.data();
  return true;
}

void ScratchDataFolder::remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

}  // namespace app
