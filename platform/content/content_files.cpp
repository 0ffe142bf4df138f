/*
 * Finds content files by relative path in an ordered list of roots and reads them up to a size
 * limit. Both readers go through readCapped, which has resolve check the path and search the roots
 * before anything is opened. The root list is shared by the whole process and starts as the single
 * folder "content".
 */
#include "platform/content/content_files.h"

#include <sstream>

#include <sys/stat.h>

#include "platform/storage/text_file.h"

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
  // A NUL would cut the path short at c_str() in resolve; the backslash and the colon have a
  // meaning of their own in Windows paths.
  if (p.find('\0') != std::string::npos || p.find('\\') != std::string::npos || p.find(':') != std::string::npos) return false;
  std::stringstream ss(p);
  std::string segment;
  // Only a whole segment counts: "a..b" passes, while "a/../b" is refused even though it would end
  // up inside the root.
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
    // An empty root must not get the slash, which would make the path absolute.
    std::string candidate = root.empty() ? relative : root + "/" + relative;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode)) {
      // A folder in an earlier root does not hide a file of the same path in a later one; it only
      // changes the final message.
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

namespace {
bool readCapped(const std::string& relative, std::uint64_t maxBytes, std::string* out, std::string* error) {
  std::string path;
  if (!resolve(relative, &path, error)) return false;
  return readTextFileExactPath(path, out, error, maxBytes);
}
}  // namespace

bool readBytes(const std::string& relative, std::vector<unsigned char>* out, std::string* error) {
  std::string bytes;
  // The caller's bytes are replaced only after a full read, so a failure leaves them as they were.
  if (!readCapped(relative, kMaxBinaryFileBytes, &bytes, error)) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

bool readText(const std::string& relative, std::string* out, std::string* error) {
  return readCapped(relative, kMaxTextFileBytes, out, error);
}

}  // namespace engine::content
