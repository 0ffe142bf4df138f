#include "platform/content/content_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <sys/stat.h>

namespace engine::content {

namespace {
std::vector<std::string>& rootList() {
  static std::vector<std::string> r{"content"};
  return r;
}
}  // namespace

void setRoots(std::vector<std::string> r) { rootList() = std::move(r); }
const std::vector<std::string>& roots() { return rootList(); }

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
  // Only regular files count: a folder opens like a file but fails at the first read, which a
  // content path naming one ("templates") must not get as far as.
  bool sawFolder = false;
  for (const std::string& root : rootList()) {
    std::string candidate = root.empty() ? relative : root + "/" + relative;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode)) {
      sawFolder = sawFolder || S_ISDIR(st.st_mode);
      continue;
    }
    *fullPath = candidate;
    return true;
  }
  if (error)
    *error = sawFolder ? "content path '" + relative + "' is a folder, not a file" : "content file '" + relative + "' not found";
  return false;
}

bool readBytes(const std::string& relative, std::vector<unsigned char>* out, std::string* error) {
  std::string path;
  if (!resolve(relative, &path, error)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (error) *error = "cannot read content file '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char buffer[16384];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    if (error) *error = "cannot read content file '" + path + "': " + std::strerror(readErrno);
    return false;
  }
  *out = std::move(bytes);
  return true;
}

bool readText(const std::string& relative, std::string* out, std::string* error) {
  std::vector<unsigned char> bytes;
  if (!readBytes(relative, &bytes, error)) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace engine::content
