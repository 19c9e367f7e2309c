#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace seedcraft {

// The creation date as "dd.mm.yyyy hh:ii" in UTC. A negative date has no breakdown and shows as
// "00.00.0000 00:00".
std::string FormatCreationDate(std::int32_t creationDate);

// The tracker box's text: one URL a line, in list order.
std::string JoinTrackerLines(const std::vector<std::string>& announceList);

// A file's path as the file list shows it: the components joined with the native separator.
std::string JoinPathComponents(const std::vector<std::string>& components);

}  // namespace seedcraft
