// A file named by the user (on the command line), read whole and as given: its path is the
// user's own and is not looked up in the content folders.
#pragma once

#include <string>

namespace app {

[[nodiscard]] bool readFileAsGiven(const std::string& path, std::string* out);

}  // namespace app
