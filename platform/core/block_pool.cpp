/*
 * Hands out small memory blocks from per-thread lists, one list for each 16-byte size step, and
 * passes larger requests to operator new. A returned block goes to the front of the list of the
 * thread that frees it and is the next one given out there. Blocks carry no header, so giveBlock
 * must get the size that takeBlock was asked for. Under the address sanitizer every block is a
 * heap allocation of its own, which lets the tool track each one.
 */
#include "platform/core/block_pool.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PLUMVANE_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLUMVANE_HEAP_BLOCKS 1
#endif
#endif

namespace engine::detail {

#ifdef PLUMVANE_HEAP_BLOCKS

void* takeBlock(std::size_t size) { return ::operator new(size); }
void giveBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGrain = 16;  // what operator new guarantees for alignment
constexpr std::size_t kSizes = kLargestPooledBlock / kGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;

// The link lives inside the freed block itself, so free blocks cost no extra memory.
struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  FreeBlock* free[kSizes] = {};
  char* next[kSizes] = {};
  char* end[kSizes] = {};
};

thread_local Lists t_lists;

// Every chunk, so that they stay reachable for the program's life (leak checkers see them
// held, not lost).
char* newChunk() {
  static std::mutex mutex;
  // The vector is never deleted, so it outlasts static destructors that still use blocks.
  static std::vector<void*>* chunks = new std::vector<void*>;
  void* chunk = ::operator new(kChunkBytes);
  std::lock_guard<std::mutex> lock(mutex);
  chunks->push_back(chunk);
  return static_cast<char*>(chunk);
}

}  // namespace

void* takeBlock(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kLargestPooledBlock) return ::operator new(size);
  // Example: 16 bytes give k = 0, 17 give k = 1, and 40 give k = 2, a block of 48.
  const std::size_t k = (size - 1) / kGrain;
  Lists& lists = t_lists;
  if (FreeBlock* block = lists.free[k]) {
    lists.free[k] = block->next;
    return block;
  }
  const std::size_t bytes = (k + 1) * kGrain;
  // Also true at the first call, when both pointers are null. A tail too short for a block is left
  // unused: 48-byte blocks fit 1365 times into 65536 bytes, leaving 16.
  if (static_cast<std::size_t>(lists.end[k] - lists.next[k]) < bytes) {
    char* chunk = newChunk();
    lists.next[k] = chunk;
    lists.end[k] = chunk + kChunkBytes;
  }
  void* block = lists.next[k];
  lists.next[k] += bytes;
  return block;
}

void giveBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0) size = 1;
  if (size > kLargestPooledBlock) {
    ::operator delete(block);
    return;
  }
  const std::size_t k = (size - 1) / kGrain;
  Lists& lists = t_lists;
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = lists.free[k];
  lists.free[k] = freed;
}

#endif

}  // namespace engine::detail
