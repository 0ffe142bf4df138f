// Reading files of the content (controllers, sounds) by content-relative path.
//
// The front-end installs a reader with setContentReader: natively and in the browser usually
// directoryReader(contentRoot), whose virtual file system holds the packaged content. Paths
// come from content files, so they are checked before any reader sees them: a path must be
// relative, use "/" between names, and contain no "." or ".." part, empty part, backslash or
// control character. A path outside those rules is refused with an error, so authored data can
// never reach a file outside the content folder.
//
// Failures (no reader set, a refused path, a missing or unreadable file) return false with an
// error naming the path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::device {

using ContentReader = std::function<bool(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error)>;

void setContentReader(ContentReader reader);
bool hasContentReader();
// A reader of files below `root` (a folder of the local file system).
ContentReader directoryReader(std::string root);

// True for a path that follows the rules above.
bool isSafeContentPath(std::string_view path);

[[nodiscard]] bool readContentFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error);
[[nodiscard]] bool readContentText(const std::string& path, std::string* text, std::string* error);

}  // namespace engine::device
