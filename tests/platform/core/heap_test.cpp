#include "platform/core/heap.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The warm-up touches what it is asked for, stops when told, and refuses more than the heap
// is set to serve.
TEST(WarmHeap, TouchesWhatItIsAskedForUnlessToldToStop) {
  std::atomic<bool> stop{false};
  const size_t asked = (size_t{1} << 20) + 100;  // not a whole number of pages
  const size_t touched = engine::warm_heap(asked, stop);
  // Sanitizers' allocators (and other C libraries) cannot be told to keep their heap.
  if (touched == 0) GTEST_SKIP() << "the allocator here takes no tuning; nothing is warmed";
  EXPECT_EQ(touched, asked);
  EXPECT_EQ(engine::warm_heap(engine::kHeapMmapThreshold + 1, stop), 0u);
  stop = true;
  EXPECT_EQ(engine::warm_heap(asked, stop), 0u);
}

}  // namespace
