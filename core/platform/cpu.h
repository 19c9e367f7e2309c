#pragma once

namespace seedcraft::platform {

// The number of processors this process may run on (its affinity mask where the system has one),
// at least 1.
int UsableProcessorCount();

}  // namespace seedcraft::platform
