/*
 * Reads content files through a single process-wide reader that can be replaced. Both read
 * functions pass the path through refusal first and go on to the installed reader only if no
 * reason comes back. directoryReader builds a reader for a local folder, and reading text is
 * reading bytes plus a copy.
 */
#include "platform/device/content_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::device {

namespace {
ContentReader g_reader;

// Why a path is refused, or "" when it is fine.
std::string refusal(std::string_view path) {
  if (path.empty()) return "it is empty";
  if (path.front() == '/') return "it is absolute";
  // A path such as "C:x" has no leading slash, so the test above lets it through.
  if (path.size() >= 2 && path[1] == ':') return "it names a drive";
  for (char c : path) {
    if (c == '\\') return "it contains a backslash";
    // Where char is signed, bytes from 0x80 up, as in UTF-8 names, would be negative without the
    // cast and be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "it contains a control character";
  }
  std::size_t start = 0;
  // The <= gives a trailing slash its last pass: for "a/" start becomes 2, equal to the size, and
  // the empty part is refused.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty()) return "it has an empty part";
    if (part == "." || part == "..") return "it has a '" + std::string(part) + "' part";
    start = end + 1;
  }
  return "";
}
}  // namespace

void setContentReader(ContentReader reader) { g_reader = std::move(reader); }

bool hasContentReader() { return static_cast<bool>(g_reader); }

bool isSafeContentPath(std::string_view path) { return refusal(path).empty(); }

ContentReader directoryReader(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return [root](const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
    const std::string full = root + "/" + path;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
      *error = "cannot open content file '" + path + "' (" + full + "): " + std::strerror(errno);
      return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      *error = "cannot read content file '" + path + "' (" + full + ")";
      return false;
    }
    return true;
  };
}

bool readContentFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
  if (std::string why = refusal(path); !why.empty()) {
    *error = "content path '" + path + "' is refused: " + why;
    return false;
  }
  if (!g_reader) {
    *error = "cannot read content file '" + path + "': no content reader is set";
    return false;
  }
  return g_reader(path, bytes, error);
}

bool readContentText(const std::string& path, std::string* text, std::string* error) {
  std::vector<std::uint8_t> bytes;
  // On failure *text keeps its old value.
  if (!readContentFile(path, &bytes, error)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace engine::device
