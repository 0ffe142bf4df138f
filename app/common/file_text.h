// A file named by the user (on the command line), read whole and as given: its path is the
// user's own and is not looked up in the content folders. It is read as every outside file is:
// a regular file only, without waiting on a pipe, and no larger than a content file's cap.
#pragma once

#include <string>

namespace app {

// On failure `error` says which file and why (missing, not a file, too large, refused).
[[nodiscard]] bool readFileAsGiven(const std::string& path, std::string* out, std::string* error);

}  // namespace app
