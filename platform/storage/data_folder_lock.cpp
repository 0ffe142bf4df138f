/*
 * Holds an exclusive flock on a file in the data folder for as long as a DataFolderLock keeps its
 * descriptor open, and clears away the temporaries of interrupted atomic writes. The open
 * descriptor is the lock: acquire stores it in fd_ only once flock has succeeded, and closing it
 * in release, which the destructor also calls, gives the lock up. The clean-up relies on its
 * caller holding that lock.
 */
#include "platform/storage/data_folder_lock.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/text_file.h"

namespace engine {

DataFolderLock::Outcome DataFolderLock::acquire(const std::string& folder, std::string* message) {
  // A lock already held is given up first, so a failed acquire leaves this object with none.
  release();
#ifdef __EMSCRIPTEN__
  (void)folder;
  (void)message;
  return Outcome::Held;
#else
  std::string error;
  if (!makeFolders(folder, &error)) {
    *message = "cannot lock the data folder '" + folder + "': " + error;
    return Outcome::Unavailable;
  }
  const std::string path = folder + "/" + kFileName;
  // O_NOFOLLOW: a link planted in the lock file's place is not followed to another file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    *message = "cannot lock the data folder '" + folder + "': cannot open '" + path + "': " + std::strerror(errno);
    return Outcome::Unavailable;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved because close may change errno, which decides between Busy and Unavailable.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      *message = "the data folder '" + folder + "' is in use by another game (it holds '" + path +
                 "'); one game at a time may use a data folder";
      return Outcome::Busy;
    }
    *message = "cannot lock the data folder '" + folder + "': " + std::strerror(err);
    return Outcome::Unavailable;
  }
  fd_ = fd;
  return Outcome::Held;
#endif
}

void DataFolderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // drops the lock
  // Without this a second release could close an unrelated file that had been given the same
  // number.
  fd_ = -1;
}

std::vector<std::string> removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& targets) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return removed;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    bool ours = false;
    for (const std::string& target : targets) ours = ours || isTemporaryOfAtomicWrite(name, target);
    if (!ours) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    // lstat: a link of that name is not ours to follow, nor a folder.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A file that cannot be removed is skipped without a report. The list holds bare names,
    // without the folder.
    if (std::string error; removeFileExactPath(path, &error)) removed.push_back(name);
  }
  ::closedir(dir);
  return removed;
}

}  // namespace engine
