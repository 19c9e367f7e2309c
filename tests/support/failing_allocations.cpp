/*
 * Replaces global new and delete with malloc and free, letting a test refuse large blocks. The
 * replaced forms of new go through Allocate, which reads the thread's limits left by
 * FailAllocationsFrom.
 */
#include "tests/support/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t failFrom = 0;
thread_local int stillGranted = 0;

void* Allocate(std::size_t size) {
  if (failFrom != 0 && size >= failFrom) {
    // With a size of 1000 and 1 granted, the first 1000-byte request passes and the second fails;
    // 999 bytes pass without using the grant.
    if (stillGranted == 0) return nullptr;
    --stillGranted;
  }
  // malloc(0) may return null, which would look like a refusal.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* memory = Allocate(size)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace seedcraft::testing {

void FailAllocationsFrom(std::size_t size, int granted) {
  failFrom = size;
  stillGranted = granted;
}

}  // namespace seedcraft::testing
