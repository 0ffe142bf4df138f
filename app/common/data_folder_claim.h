// The start of a run's use of its data folder: the folder's lock, then the clean-up of what a
// killed run left in it. A second game on a folder in use stops here, before it has read or
// written anything there.
#pragma once

#include <string>

#include "app/common/options.h"
#include "platform/storage/data_folder_lock.h"

namespace app {

// False, with a message naming the folder, when another game holds the folder. A folder that
// cannot be locked at all is used anyway, with a warning (data_folder_lock.h).
[[nodiscard]] bool claimDataFolder(const RunOptions& options, engine::DataFolderLock* lock, std::string* error);

}  // namespace app
