#pragma once

#include <cstddef>

namespace seedcraft::testing {

// A test binary that links the failing_allocations object library runs with allocation functions
// that fail on request: on the calling thread only, every block of at least `size` bytes is
// refused (std::bad_alloc, or nullptr for the nothrow forms), after the first `granted` of them.
// 0 refuses nothing.
void FailAllocationsFrom(std::size_t size, int granted = 0);

}  // namespace seedcraft::testing
