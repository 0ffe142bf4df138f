// Reading a file that comes from outside the program (a save, the preferences, a replay, a
// scene, a settings file): only a regular file, never more than the caller's cap, and never a
// wait on a device or a named pipe.
//
// The file is opened without blocking, so a named pipe with no writer or a device does not
// hold the program; it is then checked with fstat (after any symbolic link is followed) and
// refused unless it is a regular file. At most `maxBytes` are read: a file larger than that is
// refused by its size before anything is read, and one that grows while it is read (or whose
// size the system does not report, as with some kernel files) is refused once the cap is
// passed. Every error names the file. Safe on any thread: nothing here is shared.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Why a read failed, for callers that treat "not there" or "damaged" differently from "may
// not be read" (a save file that cannot be read must not be replaced by a fresh one).
enum class ReadFailure {
  None,
  Missing,     // nothing at the path (or a link to nothing)
  NotRegular,  // a folder, a named pipe, a device or a socket
  TooLarge,    // more than the cap
  Access,      // permission denied, an I/O error, or any other refusal of the system
};

// Reads the whole file into *out (left unchanged on failure). `failure`, when given, says why
// it failed (None on success).
[[nodiscard]] bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::string* out,
                                   std::string* error, ReadFailure* failure = nullptr);

}  // namespace engine
