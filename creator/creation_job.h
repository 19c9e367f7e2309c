#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/content_scanner.h"
#include "core/piece_hasher.h"

namespace seedcraft {

// The record between the creator window and the creation job. The window fills it before the
// worker starts; while the job runs the window writes only abortFlag and reads nothing.
struct CreationJob {
  std::string torrentPath;
  std::string contentPath;
  std::string createdBy;
  AbortFlag abortFlag{0};
  std::uint8_t isFolder = 0;
  std::vector<std::string> announceList;
  std::string publisher;
  std::string publisherUrl;
  std::string comment;
  std::int32_t pieceLength = 0;  // below 16384: chosen from the content's size
  std::uint8_t isPrivate = 0;
  ProgressCallback progress;
  std::uint8_t error = 0;  // a CreateError code, 0 when none
  std::string errorFile;
  std::uint8_t done = 0;  // 1 only when the .torrent file was written to the end
};

// Empties every text and list and zeroes every number and flag.
void ResetCreationJob(CreationJob& job);

// Seconds since 1970-01-01 00:00:00 UTC, asked once per job for the "creation date".
using CreationClock = std::function<std::int64_t()>;

// The body of the worker thread. Returns the value it leaves in job.done.
bool RunCreationJob(CreationJob& job);
// The same with the clock given, so that the output can be compared byte for byte.
bool RunCreationJob(CreationJob& job, const CreationClock& clock);

}  // namespace seedcraft
