// Warming the heap during a wait, so that a software GPU driver's first allocations do not fault.
#pragma once

#include <atomic>
#include <cstddef>

namespace engine {

// Touches up to `bytes` of fresh heap memory on the calling thread, then frees it into the
// allocator's keeping, so that the next large allocations of this thread find pages already
// mapped. A software GL driver zeroes every texture and frame buffer it creates; on fresh
// memory that costs a page fault every 4 KiB (about 1 ms per 512x512 picture with mipmaps here),
// and the first frame creates many. Allocations up to kHeapMmapThreshold are then served from the
// heap instead of fresh mappings, and free memory is kept up to twice that.
//
// Meant for time a thread would spend waiting anyway: it stops soon after `stop` becomes true.
// Answers the bytes touched. Does nothing (answers 0) where the allocator cannot be told so.
inline constexpr size_t kHeapMmapThreshold = size_t{32} << 20;
size_t warm_heap(size_t bytes, const std::atomic<bool>& stop);

}  // namespace engine
