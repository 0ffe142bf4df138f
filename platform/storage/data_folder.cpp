/*
 * Turns the file names callers give into absolute paths under one process-wide root, then hands
 * those paths to the exact-path functions of text_file.h. The root and its generation counter live
 * in one function-local static; setCurrent replaces the first and bumps the second, so a cache can
 * compare counters to see that it is stale. Reads, writes, removals and existence checks all go
 * through DataFolder::resolve first, which works on the text of the path alone. Only a write
 * creates missing subfolders on the way.
 */
#include "platform/storage/data_folder.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "platform/log/log.h"

namespace engine {
namespace {

// The parts are views into path, so its text must outlive them. Empty parts are kept for the
// callers to skip: "a//b" gives "a", "", "b", and "a/" gives "a", "", which is why the loop still
// runs when start equals the size.
std::vector<std::string_view> splitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    parts.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::string workingDirectory() {
  std::vector<char> buffer(4096);
  while (!::getcwd(buffer.data(), buffer.size())) {
    // getcwd fails when the path does not fit, so the buffer doubles from 4096 bytes. A failure
    // with another cause also ends here, with "/", after the 2 MiB try.
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The folder's own path, made absolute and free of ".", ".." and doubled slashes. The root is
// trusted (it comes from the command line or the environment), so ".." is resolved here.
std::string normaliseRoot(const std::string& root) {
  const std::string absolute = !root.empty() && root[0] == '/' ? root : workingDirectory() + "/" + root;
  std::vector<std::string_view> kept;
  for (std::string_view part : splitParts(absolute)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the top there is nothing to drop, so "/../a" becomes "/a", as the system itself
      // resolves it.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (std::string_view part : kept) out.append("/").append(part);
  return out.empty() ? "/" : out;
}

struct CurrentFolder {
  DataFolder folder{DataFolder::defaultRoot()};
  std::uint64_t generation = 1;
};

CurrentFolder& currentFolder() {
  static CurrentFolder current;
  return current;
}

std::string parentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

DataFolder::DataFolder(const std::string& root) : root_(normaliseRoot(root)) {}

const DataFolder& DataFolder::current() { return currentFolder().folder; }

void DataFolder::setCurrent(const std::string& root) {
  CurrentFolder& c = currentFolder();
  // Assigned in place: a reference obtained earlier from current() now sees the new root.
  c.folder = DataFolder(root.empty() ? defaultRoot() : root);
  ++c.generation;
}

std::uint64_t DataFolder::generation() { return currentFolder().generation; }

std::string DataFolder::defaultRoot() {
  // A relative XDG_DATA_HOME is invalid by that convention and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/plumvane";
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return std::string(home) + "/.local/share/plumvane";
  return workingDirectory() + "/plumvane-data";
}

bool DataFolder::resolve(std::string_view path, std::string* full, std::string* error) const {
  auto refuse = [&](const std::string& why) {
    if (error) *error = "refused the file path '" + std::string(path) + "': " + why;
    return false;
  };
  if (path.empty()) return refuse("it is empty");
  if (path.find('\0') != std::string_view::npos) return refuse("it contains a NUL byte");

  std::string_view inside = path;
  if (path[0] == '/') {
    // A full path is accepted only when it lies in this folder.
    const std::string prefix = root_ == "/" ? "/" : root_ + "/";
    if (path == root_) return refuse("it names the data folder itself, not a file in it");
    // The prefix ends in a slash so that a sibling with a longer name does not match: with root
    // "/data/app", "/data/app2/x" is refused and "/data/app/x" leaves "x".
    if (path.substr(0, prefix.size()) != prefix) return refuse("it is outside the data folder '" + root_ + "'");
    inside = path.substr(prefix.size());
  }
  // Each part brings its own leading slash, so a root of "/" starts as nothing; otherwise "a"
  // would become "//a".
  std::string out = root_ == "/" ? "" : root_;
  bool any = false;
  for (std::string_view part : splitParts(inside)) {
    if (part.empty() || part == ".") continue;
    // Refused even where the result would stay inside, as in "a/../b".
    if (part == "..") return refuse("it leaves the data folder through '..'");
    out.append("/").append(part);
    any = true;
  }
  // Reached for "." or for the root with a trailing slash, where no part was left to append.
  if (!any) return refuse("it names the data folder itself, not a file in it");
  if (full) *full = std::move(out);
  return true;
}

bool DataFolder::ensureExists(std::string* error) const { return makeFolders(root_, error); }

std::string persistentDataPath() {
  const DataFolder& folder = DataFolder::current();
  std::string error;
  if (!folder.ensureExists(&error)) log::warning("data folder unavailable: " + error);
  return folder.root();
}

bool readTextFile(std::string_view path, std::string* out, std::string* error, std::uint64_t maxBytes,
                  ReadFailure* failure) {
  std::string full;
  if (!DataFolder::current().resolve(path, &full, error)) {
    if (failure) *failure = ReadFailure::Access;
    return false;
  }
  return readTextFileExactPath(full, out, error, maxBytes, failure);
}

bool writeTextFileAtomic(std::string_view path, std::string_view text, std::string* error) {
  std::string full;
  if (!DataFolder::current().resolve(path, &full, error)) return false;
  if (!makeFolders(parentOf(full), error)) {
    if (error) *error = "cannot write '" + full + "': " + *error;
    return false;
  }
  return writeTextFileAtomicExactPath(full, text, error);
}

bool removeTextFile(std::string_view path, std::string* error) {
  std::string full;
  if (!DataFolder::current().resolve(path, &full, error)) return false;
  return removeFileExactPath(full, error);
}

bool textFileExists(std::string_view path) {
  std::string full;
  return DataFolder::current().resolve(path, &full, nullptr) && fileExistsExactPath(full);
}

}  // namespace engine
