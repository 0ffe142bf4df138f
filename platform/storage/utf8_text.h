// Text made well-formed UTF-8, so that whatever bytes a file held, what the program keeps can
// always be written again (JSON writers refuse ill-formed text).
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Replaces each maximal ill-formed subsequence by U+FFFD, the practice Unicode recommends and
// browsers follow, so that every build repairs bad bytes alike. Valid input comes back
// unchanged: overlong forms, surrogates and code points past U+10FFFF count as invalid.
std::string toWellFormedUtf8(std::string_view text);

}  // namespace engine
