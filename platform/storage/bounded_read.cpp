#include "platform/storage/bounded_read.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}


// Closes the descriptor whatever way the read ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::string* out, std::string* error,
                     ReadFailure* failure) {
  auto fail = [&](ReadFailure why, const std::string& reason) {
    if (failure) *failure = why;
    if (error) *error = "cannot read '" + path + "': " + reason;
    return false;
  };
  auto systemFailure = [&](int err) {
    return fail(err == ENOENT || err == ENOTDIR ? ReadFailure::Missing : ReadFailure::Access, std::strerror(err));
  };

  // O_NONBLOCK makes the open itself return at once for a named pipe without a writer (and
  // for devices that would wait); the descriptor is checked before anything is read from it.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return systemFailure(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return systemFailure(errno);
  if (!S_ISREG(st.st_mode)) return fail(ReadFailure::NotRegular, std::string("it is ") + kindOf(st.st_mode) + ", not a file");
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return fail(ReadFailure::TooLarge, "it is " + std::to_string(st.st_size) + " bytes, more than the " +
                                            std::to_string(maxBytes) + " allowed");
  // A regular file never blocks, but the flag is cleared so that the reads below behave the
  // same on every system.
  if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0) (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    // One byte past the cap is enough to know the file is too large.
    const std::uint64_t room = maxBytes - text.size() + 1;
    const std::size_t want = room < sizeof buffer ? static_cast<std::size_t>(room) : sizeof buffer;
    const ssize_t n = ::read(fd.get(), buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemFailure(errno);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > maxBytes) return fail(ReadFailure::TooLarge, "it holds more than the " + std::to_string(maxBytes) + " bytes allowed");
  }
  if (failure) *failure = ReadFailure::None;
  if (out) *out = std::move(text);
  return true;
}

}  // namespace engine
