// Heap allocations counted by a replacement of the global operator new, for the programs that
// measure a steady frame (the scale benchmark, the steady-frame test). Linking
// allocation_counter.cpp into a program replaces its operator new and delete; nothing else of
// the program changes.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through operator new (every form) since the program began.
std::uint64_t allocationsSoFar();

}  // namespace bench
