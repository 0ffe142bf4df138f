// Text files at exact paths, written so that a crash never leaves half a file.
//
// A write goes to a temporary file beside the target (same folder, so the same file system),
// is flushed to the device, and is then renamed over the target: a reader sees either the old
// contents or the new ones, never a mix. On any failure the temporary file is removed, the
// old file is left as it was, and the error names the file, the step and the system's reason.
//
// These functions take the path as given. Game code goes through data_folder.h, which keeps
// paths inside the data folder; the exact-path forms are for the data folder's own machinery
// and for tools that are handed a path by the user on the command line.
//
// Every change made here (a write, a removal, a rename) is followed by the after-change hook,
// with the changed path; the browser build uses it to copy its file system to persistent
// browser storage. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/storage/bounded_read.h"

namespace engine {

// What a read takes at most when its caller names no cap of its own: far above any text file
// the game writes or ships, far below what would exhaust memory.
constexpr std::uint64_t kDefaultMaxReadBytes = 16ull * 1024 * 1024;

// Reads the whole file: only a regular file of at most `maxBytes`, without waiting on a pipe
// or device (bounded_read.h). On failure *out is left unchanged.
[[nodiscard]] bool readTextFileExactPath(const std::string& path, std::string* out, std::string* error,
                                         std::uint64_t maxBytes = kDefaultMaxReadBytes,
                                         ReadFailure* failure = nullptr);

// Replaces the file's contents atomically, creating the file (but not its folder) if needed.
[[nodiscard]] bool writeTextFileAtomicExactPath(const std::string& path, std::string_view text,
                                                std::string* error);

// Renames atomically, replacing `to` if it exists.
[[nodiscard]] bool renameFileExactPath(const std::string& from, const std::string& to, std::string* error);

// Removes the file; a file that does not exist is not an error.
[[nodiscard]] bool removeFileExactPath(const std::string& path, std::string* error);

// A file (not a folder) is there.
bool fileExistsExactPath(const std::string& path);
// Anything is there, a folder included.
bool pathExistsExactPath(const std::string& path);

// What the file system says of a file, without opening it.
struct FileFacts {
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;  // since the epoch
};
// False when nothing is there or it is a folder.
[[nodiscard]] bool fileFactsExactPath(const std::string& path, FileFacts* out);

// The temporary files that writeTextFileAtomicExactPath makes beside `target` are named
// ".TARGET.tmp-PID-N". True when `name` (a bare file name) is one of them for the file named
// `targetName`: what a run killed in the middle of a write leaves behind.
bool isTemporaryOfAtomicWrite(std::string_view name, std::string_view targetName);

// Creates a folder and its missing parents (mode 0700: the data is the user's own).
[[nodiscard]] bool makeFolders(const std::string& path, std::string* error);

// Called after every successful change of a file, with its path. Returns the previous hook so
// that a scope can install its own and put the old one back.
using AfterWriteHook = std::function<void(const std::string& path)>;
AfterWriteHook setAfterWriteHook(AfterWriteHook hook);

}  // namespace engine
