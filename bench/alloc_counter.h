// Counts every heap allocation made through operator new in the process, so that a benchmark
// can read how many a step made. Include it in exactly one file of a benchmark executable: it
// replaces the global operator new and delete.
//
//   const uint64_t before = bench::allocations();
//   step();
//   state.counters["allocs"] = static_cast<double>(bench::allocations() - before);
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

// GCC takes the free() in the replaced operator delete for a mismatch with new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline uint64_t g_allocations = 0;
inline uint64_t allocations() { return g_allocations; }
}  // namespace bench

void* operator new(std::size_t size) {
  ++bench::g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++bench::g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
