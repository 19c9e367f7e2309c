#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/content_scanner.h"
#include "core/piece_hasher.h"

namespace seedcraft {

// The name of the job's temporary file while it lies unfinished beside the output path, shared
// by the worker, which writes it, and the window's thread, which may have to remove it when the
// worker does not come back.
class UnfinishedOutput {
 public:
  void Track(const std::string& path);
  void Forget();
  // The path taken out, so that the file is removed by one side only; empty when there is none.
  std::string Take();

 private:
  std::mutex mutex_;
  std::string path_;
};

// The record between the creator window and the creation job. The window fills it before the
// worker starts; while the job runs the window writes only abortFlag, reads nothing, and may
// call DiscardUnfinishedOutput.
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
  std::uint8_t done = 0;              // 1 only when the .torrent file was written to the end
  UnfinishedOutput unfinishedOutput;  // the job's own: ResetCreationJob leaves it
};

// Empties every text and list and zeroes every number and flag.
void ResetCreationJob(CreationJob& job);

// Seconds since 1970-01-01 00:00:00 UTC, asked once per job for the "creation date".
using CreationClock = std::function<std::int64_t()>;

// The body of the worker thread. Returns the value it leaves in job.done.
bool RunCreationJob(CreationJob& job);
// The same with the clock given, so that the output can be compared byte for byte.
bool RunCreationJob(CreationJob& job, const CreationClock& clock);

// Removes the temporary file that a job writes its output into, when one exists by a name and
// has not yet been put in place; the file at the output path is never touched. The job writes
// the .torrent file beside the output path and puts it there only once it is complete, and on
// any other ending it removes the temporary file itself, so this is only needed for a worker
// that has not come back: one stuck in a system call, that the window gives up waiting for.
// A temporary file without a name (on Linux, where the file system can make one) needs
// nothing: the process exit discards it.
//
// Safe to call from any thread at any moment of the job, also while the worker finishes:
// - Before the output is in place, the file is removed and the job can no longer put it
//   there: the output path keeps what it held.
// - Once the output is in place, there is nothing left to remove and nothing is removed.
// - A file that the worker is still inside a system call to create, and so has not reported
//   yet, is not seen; if that call ever returns, the job goes on and either puts the file in
//   place or removes it itself.
// No lock is held while the file is removed. The removal is one unlink, which a file system
// that no longer answers (a hung network mount) can hold up like any call into it: a caller
// that must never wait calls this on a thread of its own.
void DiscardUnfinishedOutput(CreationJob& job);

}  // namespace seedcraft
