/*
 * Fills a buffer of any size with system random bytes, splitting the request into calls the system
 * accepts; 600 bytes take calls of 256, 256 and 88.
 */
#include "platform/crypto/secure_random.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace engine::crypto {

Status fillSecureRandom(std::span<std::uint8_t> out) {
  // getentropy() serves at most 256 bytes per call.
  constexpr std::size_t kMaxPerCall = 256;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t n = std::min(kMaxPerCall, out.size() - at);
    if (getentropy(out.data() + at, n) != 0) {
      // Saved at once, since building the message could change errno.
      const int error = errno;
      return Status::failure("secure random generator failed: " +
                             std::generic_category().message(error));
    }
    at += n;
  }
  return Status::success();
}

}  // namespace engine::crypto
