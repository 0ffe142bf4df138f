/*
 * Takes the folder's lock first and deletes leftover temporaries only when the lock is really
 * held, because only then can no other game be in the middle of a save there. The lock object
 * belongs to the caller, who has to keep it for as long as the folder is in use.
 */
#include "app/common/data_folder_claim.h"

#include "framework/data/profile.h"
#include "platform/log/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"

namespace app {

bool claimDataFolder(const RunOptions& options, engine::DataFolderLock* lock, std::string* error) {
  const engine::DataFolder folder(options.dataDir.empty() ? engine::DataFolder::defaultRoot() : options.dataDir);
  std::string message;
  switch (lock->acquire(folder.root(), &message)) {
    case engine::DataFolderLock::Outcome::Busy:
      *error = message;
      return false;
    case engine::DataFolderLock::Outcome::Unavailable:
      // Without the lock another game may be saving right now: its temporary files stay.
      engine::log::warning(message + "; the game goes on, but another game on this folder would not be noticed");
      return true;
    case engine::DataFolderLock::Outcome::Held:
      break;
  }
  // The clean-up gets bare file names, so SaveFile's first character is cut off.
  const std::string saveName = std::string(Plumvane::Profile::SaveFile.substr(1));
  for (const std::string& name :
       engine::removeLeftoverTemporaries(folder.root(), {saveName, engine::KeyValueStore::kFileName}))
    engine::log::info("removed '" + folder.root() + "/" + name + "', left by a run that was stopped while saving");
  return true;
}

}  // namespace app
