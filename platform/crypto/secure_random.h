// Bytes from the operating system's cryptographically secure random generator.
//
// Uses getentropy(), which both toolchains provide: natively it is the kernel's getrandom;
// in the browser build the runtime serves it from crypto.getRandomValues. There is no
// fallback to a weaker source: when the generator fails, the call fails and says why.
#pragma once

#include "platform/crypto/result.h"

#include <cstdint>
#include <span>

namespace engine::crypto {

Status fillSecureRandom(std::span<std::uint8_t> out);

}  // namespace engine::crypto
