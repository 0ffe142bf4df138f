// Blocks for the engine's objects and components, which a level makes by the hundred thousand
// and releases all together: taken from chunks of same-sized blocks instead of one heap
// allocation each, so that making and releasing one costs a few instructions and no heap
// header.
//
// Blocks are sized in steps of 16 bytes up to kLargestPooledBlock (larger ones come from the
// heap). A released block waits for the next one of its size. Each thread takes from lists of
// its own (a block released by another thread joins that thread's lists); chunks stay with the
// program. Sanitizer builds use the heap for every block, so that its checks see each one.
#pragma once

#include <cstddef>

namespace engine::detail {

inline constexpr std::size_t kLargestPooledBlock = 1024;

void* takeBlock(std::size_t size);
// `size` is the one the block was taken with.
void giveBlock(void* block, std::size_t size) noexcept;

}  // namespace engine::detail
