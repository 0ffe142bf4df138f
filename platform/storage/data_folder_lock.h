// One game per data folder. Two games on one folder would each keep their own record in memory
// and write it over the other's, so the last one to save would silently win. A game therefore
// takes an advisory lock on a file in the folder at start and keeps it until it ends; the
// system drops the lock when the process ends in any way, a kill included, so a lock is never
// left behind. The lock file itself stays (removing it would let two games lock two different
// files of one name).
//
// Only a lock that another process holds stops a start. Where no lock can be had at all (a
// read-only folder, a file system without locks) the game goes on with a warning, as it did
// before: its saves then meet their own errors. The browser build keeps its data folder in the
// page's own memory (each tab loads it at start and writes its files back after changes), so
// there is nothing to lock there and the lock is always granted: two tabs on one site follow
// "the last tab to save wins".
#pragma once

#include <string>
#include <vector>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "plumvane.lock";

  enum class Outcome { Held, Busy, Unavailable };

  DataFolderLock() = default;
  ~DataFolderLock() { release(); }
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Creates the folder if needed and locks it. Busy: another process holds it (*message names
  // the folder); Unavailable: no lock could be had (*message says why); Held: this object holds
  // it until release() or its end.
  Outcome acquire(const std::string& folder, std::string* message);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes, from `folder` itself (not its subfolders), the temporary files of atomic writes of
// the named files that a killed run left (text_file.h names them), and nothing else: only
// regular files whose names match exactly. Call it only while holding the folder's lock, so
// that no other game is in the middle of such a write. Returns the names it removed.
std::vector<std::string> removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& targets);

}  // namespace engine
