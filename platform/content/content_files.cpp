/*
 * Turns a content-relative path into a file's contents: readText calls readBytes, which calls
 * resolve, which checks the path and then tries the roots in order. The root list is shared
 * process state, so setRoots affects later lookups.
 */
#include "platform/content/content_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine::content {

namespace {
std::vector<std::string>& rootList() {
  static std::vector<std::string> r{"content"};
  return r;
}
}  // namespace

void setRoots(std::vector<std::string> r) { rootList() = std::move(r); }
const std::vector<std::string>& roots() { return rootList(); }

// Segments are compared whole, so "maps/../a" is refused while "a..b" passes. Backslashes and
// colons are refused on every platform, so a path is judged the same everywhere.
bool isSafeRelativePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
  if (p.find('\0') != std::string::npos || p.find('\\') != std::string::npos || p.find(':') != std::string::npos) return false;
  std::stringstream ss(p);
  std::string segment;
  while (std::getline(ss, segment, '/'))
    if (segment == "..") return false;
  return true;
}

bool resolve(const std::string& relative, std::string* fullPath, std::string* error) {
  if (!isSafeRelativePath(relative)) {
    if (error) *error = "content path '" + relative + "' is not a relative path inside the content folder";
    return false;
  }
  // The first root with a file that opens wins, so an earlier root hides a same-named file in a
  // later one; an empty root means the path as given.
  for (const std::string& root : rootList()) {
    std::string candidate = root.empty() ? relative : root + "/" + relative;
    if (std::FILE* f = std::fopen(candidate.c_str(), "rb")) {
      std::fclose(f);
      *fullPath = candidate;
      return true;
    }
  }
  if (error) *error = "content file '" + relative + "' not found";
  return false;
}

bool readBytes(const std::string& relative, std::vector<unsigned char>* out, std::string* error) {
  std::string path;
  if (!resolve(relative, &path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read content file '" + path + "': " + std::strerror(errno);
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool readText(const std::string& relative, std::string* out, std::string* error) {
  std::vector<unsigned char> bytes;
  if (!readBytes(relative, &bytes, error)) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace engine::content
