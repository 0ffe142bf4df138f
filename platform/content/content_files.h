// The content folder: authored files (scenes, templates, levels, controllers, sounds, fonts).
//
// Every content path is relative to the content root and may not leave it: a path with ".."
// segments or an absolute path is refused with an error, since paths come from content files
// that a level designer edits. Generated content (baked fonts, generated sounds) lives in a
// second root that is searched after the authored one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::content {

void setRoots(std::vector<std::string> roots);
const std::vector<std::string>& roots();

// Content files are read only when they are regular files of at most these sizes: the largest
// text the game ships (a level or a scene) is tens of kilobytes, the largest binary (a generated
// sound) a few hundred kilobytes.
constexpr std::uint64_t kMaxTextFileBytes = 16ull * 1024 * 1024;
constexpr std::uint64_t kMaxBinaryFileBytes = 64ull * 1024 * 1024;

// The full path of an existing content file, searching the roots in order.
[[nodiscard]] bool resolve(const std::string& relative, std::string* fullPath, std::string* error);
[[nodiscard]] bool readText(const std::string& relative, std::string* out, std::string* error);
[[nodiscard]] bool readBytes(const std::string& relative, std::vector<unsigned char>* out, std::string* error);
// True when `relative` stays inside the root (no "..", not absolute, not empty).
bool isSafeRelativePath(const std::string& relative);

}  // namespace engine::content
