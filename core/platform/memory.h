#pragma once

#include <cstddef>

// Memory hints of the core: one implementation per operating system.
namespace seedcraft::platform {

// Hints that the fresh memory [start, start + size) is about to be written from end to end, so
// the system may back it with large pages: a million-entry array then costs a few dozen page
// faults instead of tens of thousands. Changes no byte; does nothing where there is no such hint.
void AdviseWholeWrite(void* start, std::size_t size);

}  // namespace seedcraft::platform
