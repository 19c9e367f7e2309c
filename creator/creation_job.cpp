#include "creator/creation_job.h"

namespace seedcraft {

void ResetCreationJob(CreationJob& job) {
  job.torrentPath.clear();
  job.contentPath.clear();
  job.createdBy.clear();
  job.abortFlag.store(0);
  job.isFolder = 0;
  job.announceList.clear();
  job.publisher.clear();
  job.publisherUrl.clear();
  job.comment.clear();
  job.pieceLength = 0;
  job.isPrivate = 0;
  job.progress = nullptr;
  job.error = 0;
  job.errorFile.clear();
  job.done = 0;
}

// Placeholder until the job lands.
bool RunCreationJob(CreationJob& job) {
  job.done = 0;
  return false;
}

}  // namespace seedcraft
