/*
 * Sets the allocator's thresholds once per process, then writes to one byte in each page of a
 * block and frees it; without glibc it does nothing.
 */
#include "platform/core/heap.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace engine {

size_t warm_heap(size_t bytes, const std::atomic<bool>& stop) {
#if defined(__GLIBC__)
  // Large blocks from the heap, and freed ones kept there, instead of a fresh mapping each.
  static const bool tuned = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapMmapThreshold)) == 1 &&
                            mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapMmapThreshold)) == 1;
  if (!tuned || bytes == 0 || bytes > kHeapMmapThreshold) return 0;
  auto* block = static_cast<volatile char*>(std::malloc(bytes));
  if (!block) return 0;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  constexpr size_t kPagesBetweenLooks = 64;
  size_t touched = 0;
  while (touched < bytes && !stop.load(std::memory_order_acquire)) {
    // The stop flag is read once per 64 pages, so a stop can come that many pages late.
    for (size_t i = 0; i < kPagesBetweenLooks && touched < bytes; ++i, touched += page) block[touched] = 0;
  }
  std::free(const_cast<char*>(block));
  // The count moves in whole pages and can overshoot: 10000 bytes with 4096-byte pages reach
  // 12288, reported as 10000.
  return std::min(touched, bytes);
#else
  (void)bytes;
  (void)stop;
  return 0;
#endif
}

}  // namespace engine
