#include "platform/storage/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/text_file_internal.h"

namespace engine {
namespace {

AfterWriteHook g_afterWrite;
unsigned g_tempCounter = 0;

struct Fault {
  detail::WriteStep step;
  int errnoValue;
};
std::optional<Fault> g_fault;
// Reads may run on the services' worker threads.
std::atomic<int> g_readFault{0};

// True when the injected fault is for this step; sets errno as the failing call would.
bool injected(detail::WriteStep step) {
  if (!g_fault || g_fault->step != step) return false;
  errno = g_fault->errnoValue;
  g_fault.reset();
  return true;
}

void notifyChanged(const std::string& path) {
  if (g_afterWrite) g_afterWrite(path);
}

std::string parentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string fileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

std::string reason() { return std::strerror(errno); }

}  // namespace

namespace detail {
void failNextWriteAt(WriteStep step, int errnoValue) { g_fault = Fault{step, errnoValue}; }
void clearWriteFault() {
  g_fault.reset();
  g_readFault = 0;
}
void failNextReadWith(int errnoValue) { g_readFault = errnoValue; }
}  // namespace detail

bool readTextFileExactPath(const std::string& path, std::string* out, std::string* error, std::uint64_t maxBytes,
                           ReadFailure* failure) {
  if (g_readFault != 0 && pathExistsExactPath(path)) {
    const int injectedErrno = g_readFault.exchange(0);
    if (failure) *failure = ReadFailure::Access;
    if (error) *error = "cannot read '" + path + "': " + std::strerror(injectedErrno);
    return false;
  }
  return readRegularFile(path, maxBytes, out, error, failure);
}

bool isTemporaryOfAtomicWrite(std::string_view name, std::string_view targetName) {
  // "." + target + ".tmp-" + digits + "-" + digits, as the writer below names them.
  const std::string prefix = "." + std::string(targetName) + ".tmp-";
  if (targetName.empty() || name.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = name.substr(prefix.size());
  const auto dash = rest.find('-');
  auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 20 && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

bool writeTextFileAtomicExactPath(const std::string& path, std::string_view text, std::string* error) {
  const std::string name = fileName(path);
  if (name.empty() || name == "." || name == "..")
    return fail(error, "cannot write '" + path + "': the path names no file");
  const std::string folder = parentFolder(path);
  // Hidden, and unique within this process, so two writes never share a temporary file and
  // a leftover from a crash is easy to recognise.
  const std::string temp = folder + "/." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++g_tempCounter);
  const std::string what = "cannot write '" + path + "': ";

  const int fd = injected(detail::WriteStep::CreateTemporary)
                     ? -1
                     : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail(error, what + "cannot create the temporary file '" + temp + "': " + reason());

  // From here on every failure removes the temporary file; errno is kept for the message.
  auto abandon = [&](const std::string& step, bool closeFirst) {
    const int saved = errno;
    if (closeFirst) ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return fail(error, what + step + ": " + reason());
  };

  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = injected(detail::WriteStep::Write) ? -1 : ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("writing the temporary file failed", true);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (injected(detail::WriteStep::Flush) || ::fsync(fd) != 0)
    return abandon("flushing the temporary file failed", true);
  // close() can report a deferred write error (network file systems); it must be checked.
  if (injected(detail::WriteStep::Close)) {
    ::close(fd);
    return abandon("closing the temporary file failed", false);
  }
  if (::close(fd) != 0) return abandon("closing the temporary file failed", false);
  if (injected(detail::WriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0)
    return abandon("replacing the file failed", false);
  // The folder is not flushed after the rename. The contents were flushed before it, so a crash
  // leaves either the old file or the new one, whole; at worst the newest save is lost, never
  // the profile. Flushing the folder as well doubled the cost of every save (measured in
  // bench/profile) for no gain in that guarantee.
  notifyChanged(path);
  return true;
}

bool renameFileExactPath(const std::string& from, const std::string& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    return fail(error, "cannot rename '" + from + "' to '" + to + "': " + reason());
  notifyChanged(from);
  notifyChanged(to);
  return true;
}

bool removeFileExactPath(const std::string& path, std::string* error) {
  if (::unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return true;
    return fail(error, "cannot remove '" + path + "': " + reason());
  }
  notifyChanged(path);
  return true;
}

bool fileExistsExactPath(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool fileFactsExactPath(const std::string& path, FileFacts* out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  out->size = static_cast<std::uint64_t>(st.st_size);
  out->modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return true;
}

bool pathExistsExactPath(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool makeFolders(const std::string& path, std::string* error) {
  if (path.empty()) return fail(error, "cannot create a folder with an empty name");
  // Walk the path from the left, creating each missing level.
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    const std::string level = path.substr(0, pos);
    if (level.empty() || level == "/") continue;
    if (::mkdir(level.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return fail(error, "cannot create the folder '" + level + "': " + reason());
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return fail(error, "cannot create the folder '" + path + "': a file of that name is in the way");
  return true;
}

AfterWriteHook setAfterWriteHook(AfterWriteHook hook) {
  AfterWriteHook previous = std::move(g_afterWrite);
  g_afterWrite = std::move(hook);
  return previous;
}

}  // namespace engine
