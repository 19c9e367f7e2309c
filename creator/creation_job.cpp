#include "creator/creation_job.h"

#include <chrono>
#include <new>
#include <string_view>
#include <utility>

#include "core/buffered_output.h"
#include "core/piece_size.h"
#include "core/platform/files.h"
#include "core/platform/new_file.h"
#include "core/platform/path.h"
#include "core/sha1.h"
#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"
#include "creator/output_guard.h"

namespace seedcraft {
namespace {

constexpr char kSeparator = platform::kPathSeparator;
constexpr std::int32_t kSmallestPieceLength = 16384;
constexpr char kCollectingText[] = "Сбор информации о файлах.";

std::int64_t SystemClockSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The name of the content folder: the text after the last separator that is not the path's last
// character, without a separator that ends the path. A root, a bare name or a path ending in two
// separators has none; "." and ".." name no folder of their own and would make an unsafe "name".
bool TakeFolderName(const std::string& path, std::string& name) {
  if (path.size() < 2) {
    return false;
  }
  const std::size_t start = platform::NameStart(std::string_view(path).substr(0, path.size() - 1),
                                                platform::kNativeSeparator);
  if (start == 0) {
    return false;
  }
  name = path.substr(start);
  if (name.back() == kSeparator) {
    name.pop_back();
  }
  return !name.empty() && name != "." && name != "..";
}

bool IsTorrentFile(const std::string& path) {
  TorrentInfo record;
  return LoadTorrent(path, record);
}

// How far a run got: on to the next step, or stopped by a failure or by an abort.
enum class Flow { Continue, Failed, Aborted };

class CreationRun {
 public:
  CreationRun(CreationJob& job, const CreationClock& clock)
      : job_(job), clock_(clock), out_(output_.file()), stream_(out_, digests_) {}

  bool Run() {
    if (job_.progress) {
      job_.progress(std::string(), 0.0f);
    }
    job_.error = 0;
    job_.errorFile.clear();
    job_.done = 0;
    job_.abortFlag.store(0);
    Flow flow;
    try {
      flow = Create();
    } catch (const std::bad_alloc&) {
      flow = Fail(CreateError::ListAddFailed);
    }
    const bool done = Finish(flow);
    job_.done = done ? 1 : 0;
    return done;
  }

 private:
  Flow Create() {
    if (const Flow flow = CheckContent(); flow != Flow::Continue) {
      return flow;
    }
    // Only a regular file is replaced, and it keeps its bytes until the new ones are complete:
    // a pipe or a device at the output path is refused without being opened.
    if (!output_.Create(job_.torrentPath)) {
      return Fail(CreateError::CreateFailed, job_.torrentPath);
    }
    job_.unfinishedOutput.Track(output_.temporaryPath());
    WriteHeader();
    if (AbortAsked()) {
      return Flow::Aborted;
    }
    std::vector<ScanEntry> entries;
    std::string rootPrefix;
    const Flow collected =
        job_.isFolder == 1 ? CollectFolder(entries, rootPrefix) : CollectFile(entries, rootPrefix);
    if (collected != Flow::Continue) {
      return collected;
    }
    const std::int64_t totalSize = SumFileSizes(entries);
    std::int32_t pieceLength = job_.pieceLength;
    if (pieceLength < kSmallestPieceLength) {
      pieceLength = ChoosePieceSize(totalSize);
      // Larger pieces shorten "pieces": worth it for a file that would not load otherwise.
      while (FileSize(pieceLength, totalSize) >= kTorrentFileSizeLimit) {
        const std::int32_t larger = LargerPieceSize(pieceLength);
        if (larger == 0) {
          break;
        }
        pieceLength = larger;
      }
    }
    if (AbortAsked()) {
      return Flow::Aborted;
    }
    // The editor (and libtorrent) would refuse the file: not worth hashing the content for.
    if (FileSize(pieceLength, totalSize) >= kTorrentFileSizeLimit) {
      return Fail(CreateError::TorrentTooLarge);
    }
    stream_.PieceLength(pieceLength);
    // A full disk is not worth hashing the whole content for.
    if (!out_.ok()) {
      return Fail(CreateError::CreateFailed, job_.torrentPath);
    }
    if (!rootPrefix.empty() && rootPrefix.back() != kSeparator) {
      rootPrefix += kSeparator;
    }
    return WritePieces(pieceLength, rootPrefix, entries);
  }

  // Every check that leaves the output untouched when it fails.
  Flow CheckContent() {
    const std::int64_t size = platform::QueryFileSize(job_.contentPath);
    if (job_.isFolder == 1) {
      if (size != platform::kPathIsFolder) {
        return Fail(CreateError::FolderNotFound, job_.contentPath);
      }
    } else if (size <= 0) {
      return Fail(CreateError::FileNotFound, job_.contentPath);
    }
    if (!digests_.Obtain()) {
      return Fail(CreateError::NoMemoryForHash);
    }
    // Without a folder name the run fails before the content is read, with its own message.
    hasFolderName_ = job_.isFolder == 1 && TakeFolderName(job_.contentPath, folderName_);
    // The torrent would take the place of the one file it describes.
    if (job_.isFolder != 1 && OutputIsContentFile(job_.torrentPath, job_.contentPath)) {
      return Fail(CreateError::CreateFailed, job_.torrentPath);
    }
    return Flow::Continue;
  }

  void WriteHeader() {
    // An empty tracker text would leave "announce" without a value.
    std::vector<std::string> trackers;
    for (const std::string& tracker : job_.announceList) {
      if (!tracker.empty()) {
        trackers.push_back(tracker);
      }
    }
    stream_.Head({.announce = trackers.empty() ? std::string_view() : trackers.front(),
                  .trackers = trackers,
                  .trackerListRule = TrackerListRule::TwoOrMore,
                  .comment = job_.comment,
                  .createdBy = job_.createdBy,
                  // The field is signed 32-bit; later times keep their low 32 bits.
                  .creationDate = static_cast<std::int32_t>(clock_())});
  }

  Flow CollectFolder(std::vector<ScanEntry>& entries, std::string& rootPrefix) {
    if (!hasFolderName_) {
      return Fail(CreateError::BadContentPath, job_.contentPath);
    }
    if (job_.progress) {
      job_.progress(kCollectingText, 0.0f);
    }
    if (!ScanContent(job_.contentPath, std::string(), 0, entries, job_.abortFlag)) {
      return Fail(CreateError::ListAddFailed);
    }
    if (AbortAsked()) {
      return Flow::Aborted;
    }
    // An output saved in the folder it describes (or reached from it by a link) is no content:
    // neither the file it replaces nor the unfinished new one. Only an earlier torrent is
    // replaced there: any other file of the content is the user's data, chosen by mistake.
    const OutputInContent output =
        LeaveOutOutputs(job_.contentPath, entries, job_.torrentPath, output_.temporaryPath());
    if (output == OutputInContent::OtherName ||
        (output == OutputInContent::LeftOut && !IsTorrentFile(job_.torrentPath))) {
      return Fail(CreateError::CreateFailed, job_.torrentPath);
    }
    if (entries.empty() || SumFileSizes(entries) <= 0) {
      return Fail(CreateError::ContentEmpty);
    }
    stream_.BeginFiles();
    // The components of one path at a time, in a list that keeps its room from file to file.
    std::vector<std::string_view> components;
    for (const ScanEntry& entry : entries) {
      components.clear();
      const std::string_view path = entry.relativePath;
      for (std::size_t start = 0;;) {
        const std::size_t end = path.find(kSeparator, start);
        components.push_back(path.substr(start, end - start));
        if (end == std::string_view::npos) {
          break;
        }
        start = end + 1;
      }
      stream_.File(entry.size, components);
      if (AbortAsked()) {
        return Flow::Aborted;
      }
    }
    stream_.EndFiles(folderName_);
    rootPrefix = job_.contentPath;
    return Flow::Continue;
  }

  Flow CollectFile(std::vector<ScanEntry>& entries, std::string& rootPrefix) {
    // Measured again: the file may have changed since the first check.
    const std::int64_t size = platform::QueryFileSize(job_.contentPath);
    if (size <= 0) {
      return Fail(CreateError::FileEmpty);
    }
    const std::size_t nameStart = platform::NameStart(job_.contentPath, platform::kNativeSeparator);
    std::string fileName = job_.contentPath.substr(nameStart);
    stream_.SingleFile(size, fileName);
    rootPrefix = job_.contentPath.substr(0, nameStart);
    entries.push_back({std::move(fileName), size});
    return Flow::Continue;
  }

  Flow WritePieces(std::int32_t pieceLength, const std::string& rootPrefix,
                   const std::vector<ScanEntry>& entries) {
    std::vector<Sha1Digest> digests;
    bool hashed = false;
    try {
      hashed = HashPieces(pieceLength, rootPrefix, entries, digests, job_.progress, job_.abortFlag);
    } catch (const std::bad_alloc&) {
      hashed = false;
    }
    if (!hashed) {
      return Fail(CreateError::HashingFailed);
    }
    if (digests.empty()) {
      return Fail(CreateError::HashesMissing);
    }
    if (AbortAsked()) {
      return Flow::Aborted;
    }
    stream_.Pieces(digests);
    if (AbortAsked()) {
      return Flow::Aborted;
    }
    stream_.End(Tail());
    return Flow::Continue;
  }

  TorrentTail Tail() const {
    return {.isPrivate = job_.isPrivate == 1,
            .publisher = job_.publisher,
            .publisherUrl = job_.publisherUrl};
  }

  // The exact size of the whole file with pieces of `pieceLength`, once the content's files are
  // written: what is written so far, and what the writes after it make of the content's pieces.
  // A run that gets to the end hashed as many pieces as the sizes of its list make, since a file
  // whose size changed in between fails it.
  std::int64_t FileSize(std::int32_t pieceLength, std::int64_t totalSize) const {
    const std::int64_t pieceCount = totalSize / pieceLength + (totalSize % pieceLength != 0);
    return out_.size() + TorrentStream::SizeFromPieceLength(pieceLength, pieceCount, Tail());
  }

  // A complete file takes the output path only once it is on the disk whole: a failed write,
  // sync, close or rename fails the run. Every other ending, an abort included, removes the
  // unfinished file and leaves the output path as it was.
  bool Finish(Flow flow) {
    if (flow == Flow::Continue && !(out_.Flush() && output_.Commit())) {
      flow = Fail(CreateError::CreateFailed, job_.torrentPath);
    }
    output_.Discard();
    job_.unfinishedOutput.Forget();
    return flow == Flow::Continue;
  }

  // Keeps the first failure's code: a later one is a consequence of it.
  Flow Fail(CreateError error, const std::string& file = std::string()) {
    if (job_.error == 0) {
      job_.error = Code(error);
      try {
        job_.errorFile = file;
      } catch (const std::bad_alloc&) {
        // Also a failure at the commit, outside the run's own catch, is told by its code.
      }
    }
    return Flow::Failed;
  }

  bool AbortAsked() const { return job_.abortFlag.load() == 1; }

  CreationJob& job_;
  const CreationClock& clock_;
  platform::NewFile output_;
  BufferedOutput out_;
  DigestBuffer digests_;
  TorrentStream stream_;
  bool hasFolderName_ = false;
  std::string folderName_;
};

}  // namespace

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

void UnfinishedOutput::Track(const std::string& path) {
  const std::lock_guard lock(mutex_);
  path_ = path;
}

void UnfinishedOutput::Forget() {
  const std::lock_guard lock(mutex_);
  path_.clear();
}

std::string UnfinishedOutput::Take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(path_, std::string());
}

void DiscardUnfinishedOutput(CreationJob& job) {
  // Racing the worker's rename is harmless: whichever comes first, the other fails on a name
  // that is gone, and the output path holds either the complete file or what it held before.
  const std::string path = job.unfinishedOutput.Take();
  if (!path.empty()) {
    platform::RemoveFile(path);
  }
}

bool RunCreationJob(CreationJob& job) { return RunCreationJob(job, SystemClockSeconds); }

bool RunCreationJob(CreationJob& job, const CreationClock& clock) {
  return CreationRun(job, clock).Run();
}

}  // namespace seedcraft
