#pragma once

#include <cstddef>

namespace seedcraft::testing {

// The threads of this process, where the system tells (Linux); zero elsewhere.
std::size_t ProcessThreadCount();

// Waits up to ten seconds for the process to be down to `count` threads again: a worker given up
// on ends on its own after it is let go, and a test that returns first would end the process
// while the worker still frees what it holds.
bool WaitForProcessThreadCount(std::size_t count);

}  // namespace seedcraft::testing
