#include "core/content_scanner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/parallel_ranges.h"
#include "core/platform/cpu.h"
#include "core/platform/folder_listing.h"
#include "core/platform/path.h"

namespace seedcraft {
namespace {

// Reading folders is waiting on the file system (a disk's queue, the kernel's locks), not
// computing: a few readers fill it, more only contend.
constexpr int kMostReaders = 8;
// A folder with more entries than this asks for their kinds and sizes on several threads.
constexpr std::size_t kEntriesPerThread = 4096;

bool IsAborted(const AbortFlag& abortFlag) {
  return abortFlag.load(std::memory_order_relaxed) == 1;
}

struct IdentityHash {
  std::size_t operator()(const platform::FileIdentity& identity) const {
    return std::hash<std::uint64_t>()(identity.inode) ^
           (std::hash<std::uint64_t>()(identity.device) << 1);
  }
};

struct FolderTask;

// One folder read whole, kinds and sizes included, by the first thread that opened it; every
// path that reaches the same folder shares it.
struct ReadFolder {
  struct Entry {
    std::string name;
    platform::FolderItemKind kind = platform::FolderItemKind::Other;
    std::int64_t size = 0;
    FolderTask* child = nullptr;  // for a folder: the task that opens it
  };
  platform::FileIdentity identity;
  bool enterable = false;  // not on a kernel file system
  bool complete = false;   // every entry read, or the reading stopped
  std::vector<Entry> entries;
};

// Opening the folder at one path. Tasks of folders near the top are queued for the readers as
// soon as their parent is read; those at the depth limit are held, and only the walk itself
// reads one of them, when it reaches the same folder higher up through another path.
struct FolderTask {
  enum class State : std::uint8_t { Held, Queued, Running, Done };
  std::string path;
  std::int32_t depth = 0;
  State state = State::Held;
  ReadFolder* folder = nullptr;  // when done: null for a folder that cannot be listed
};

// The walk runs on the caller's thread in the order the serial depth-first walk takes, entering
// each folder identity the first time that order meets it. Reader threads read the folders
// ahead of it, the next ones in that order first, so that the walk rarely waits; a folder the
// walk needs that no reader has taken yet it reads itself. What the readers do decides only
// when a folder is read, never what the walk finds.
class ContentWalk {
 public:
  explicit ContentWalk(const AbortFlag& abortFlag) : abortFlag_(abortFlag) {}
  ~ContentWalk() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& reader : readers_) {
      reader.join();
    }
  }
  ContentWalk(const ContentWalk&) = delete;
  ContentWalk& operator=(const ContentWalk&) = delete;

  // Files are collected in finding order and put in front of the caller's list in one step at
  // the end, which leaves the same order as putting each at the front, without quadratic cost.
  std::vector<ScanEntry>& found() { return found_; }

  // Without threads to spare the walk reads every folder itself.
  void StartReaders() {
    const int count = std::min(kMostReaders, platform::UsableProcessorCount() - 1);
    try {
      for (int i = 0; i < count; ++i) {
        readers_.emplace_back([this] { ReadQueued(); });
      }
    } catch (const std::system_error&) {
    }
  }

  void Walk(const std::string& folder, const std::string& relativePrefix, std::int32_t depth) {
    FolderTask root{.path = folder, .depth = depth};
    ReadFolder* read = Await(root);
    if (read != nullptr && Enter(*read)) {
      Visit(*read, relativePrefix, depth);
    }
  }

 private:
  // Marks the folder as entered; false when it was entered before or is not to be entered.
  bool Enter(const ReadFolder& folder) {
    return entered_.insert(folder.identity).second && folder.enterable;
  }

  void Visit(ReadFolder& folder, const std::string& relativePrefix, std::int32_t depth) {
    for (const ReadFolder::Entry& entry : folder.entries) {
      if (IsAborted(abortFlag_)) {
        break;
      }
      if (entry.kind == platform::FolderItemKind::File) {
        found_.push_back({relativePrefix + entry.name, entry.size});
      } else if (entry.kind == platform::FolderItemKind::Folder && depth + 1 < kScanDepthLimit) {
        ReadFolder* child = Await(*entry.child);
        if (child != nullptr && Enter(*child)) {
          Visit(*child, relativePrefix + entry.name + platform::kPathSeparator, depth + 1);
        }
      }
    }
    // Each folder is entered once: its entries are not needed again.
    std::vector<ReadFolder::Entry>().swap(folder.entries);
  }

  // The folder of `task`, read here when no reader has taken it.
  ReadFolder* Await(FolderTask& task) {
    std::unique_lock lock(mutex_);
    if (task.state == FolderTask::State::Held || task.state == FolderTask::State::Queued) {
      task.state = FolderTask::State::Running;
      lock.unlock();
      Read(task);
      lock.lock();
    }
    changed_.wait(lock, [&] {
      return outOfMemory_ || (task.state == FolderTask::State::Done &&
                              (task.folder == nullptr || task.folder->complete));
    });
    if (outOfMemory_) {
      throw std::bad_alloc();
    }
    return task.folder;
  }

  void ReadQueued() {
    for (;;) {
      FolderTask* task = nullptr;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) {
          return;
        }
        task = queue_.back();
        queue_.pop_back();
        if (task->state != FolderTask::State::Queued) {
          continue;
        }
        task->state = FolderTask::State::Running;
      }
      Read(*task);
    }
  }

  // Opens the task's folder and, when it is the first path to reach that folder, reads it.
  // Always leaves the task done, so that nobody waits for it for good.
  void Read(FolderTask& task) {
    ReadFolder* folder = nullptr;
    ReadFolder* claimed = nullptr;
    try {
      platform::FolderListing listing;
      if (!IsAborted(abortFlag_) && listing.Open(task.path)) {
        auto fresh = std::make_unique<ReadFolder>();
        fresh->identity = listing.identity();
        {
          const std::lock_guard lock(mutex_);
          auto [slot, inserted] = folders_.try_emplace(listing.identity());
          if (inserted) {
            slot->second = std::move(fresh);
            claimed = slot->second.get();
          }
          folder = slot->second.get();
        }
        if (claimed != nullptr) {
          Fill(*claimed, listing, task.depth);
        }
      }
    } catch (const std::bad_alloc&) {
      const std::lock_guard lock(mutex_);
      outOfMemory_ = true;
    }
    {
      const std::lock_guard lock(mutex_);
      task.state = FolderTask::State::Done;
      task.folder = folder;
      if (claimed != nullptr) {
        claimed->complete = true;
      }
    }
    changed_.notify_all();
  }

  void Fill(ReadFolder& folder, platform::FolderListing& listing, std::int32_t depth) {
    std::vector<ReadFolder::Entry> entries;
    std::vector<std::unique_ptr<FolderTask>> children;
    const bool enterable = !listing.LiesOnKernelFileSystem();
    if (enterable) {
      std::vector<platform::FolderItem> items(listing.size());
      std::atomic<bool> outOfMemory{false};
      // An entry left untaken by an abort has no kind, which the walk passes over; the walk
      // stops at the abort in any case.
      ForEachRange(items.size(), kEntriesPerThread, [&](std::size_t first, std::size_t last) {
        try {
          for (std::size_t i = first; i < last && !IsAborted(abortFlag_); ++i) {
            items[i] = listing.Take(i);
          }
        } catch (const std::bad_alloc&) {
          outOfMemory = true;
        }
      });
      if (outOfMemory) {
        throw std::bad_alloc();
      }
      entries.reserve(items.size());
      for (platform::FolderItem& item : items) {
        if (IsAborted(abortFlag_)) {
          break;
        }
        if (item.kind == platform::FolderItemKind::Folder) {
          children.push_back(std::make_unique<FolderTask>(
              FolderTask{.path = listing.PathOf(item.name), .depth = depth + 1}));
        }
        entries.push_back({.name = std::move(item.name), .kind = item.kind, .size = item.size});
      }
    }
    std::size_t child = 0;
    for (ReadFolder::Entry& entry : entries) {
      if (entry.kind == platform::FolderItemKind::Folder) {
        entry.child = children[child++].get();
      }
    }
    const bool queue = depth + 1 < kScanDepthLimit;
    {
      const std::lock_guard lock(mutex_);
      tasks_.reserve(tasks_.size() + children.size());
      if (queue) {
        queue_.reserve(queue_.size() + children.size());
      }
      // The stack is taken from its end: the first subfolder is read first.
      for (auto task = children.rbegin(); task != children.rend(); ++task) {
        if (queue) {
          (*task)->state = FolderTask::State::Queued;
          queue_.push_back(task->get());
        }
        tasks_.push_back(std::move(*task));
      }
      folder.enterable = enterable;
      folder.entries = std::move(entries);
      folder.complete = true;
    }
  }

  const AbortFlag& abortFlag_;
  std::vector<ScanEntry> found_;
  // Every folder entered in the whole walk, not only those on the way down: links to one
  // folder from many places (each process's root under /proc, for one) would otherwise make
  // the walk grow without bound in breadth. The walk's own: only its thread touches it.
  std::unordered_set<platform::FileIdentity, IdentityHash> entered_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: every folder read or being read, by identity; every task; the tasks
  // queued for the readers; whether to stop.
  std::unordered_map<platform::FileIdentity, std::unique_ptr<ReadFolder>, IdentityHash> folders_;
  std::vector<std::unique_ptr<FolderTask>> tasks_;
  std::vector<FolderTask*> queue_;
  bool stop_ = false;
  bool outOfMemory_ = false;
  std::vector<std::thread> readers_;
};

}  // namespace

bool ScanContent(const std::string& folder, const std::string& relativePrefix, std::int32_t depth,
                 std::vector<ScanEntry>& entries, const AbortFlag& abortFlag) {
  if (IsAborted(abortFlag) || depth >= kScanDepthLimit) {
    return true;
  }
  try {
    ContentWalk walk(abortFlag);
    walk.StartReaders();
    walk.Walk(folder, relativePrefix, depth);
    std::vector<ScanEntry>& found = walk.found();
    entries.insert(entries.begin(), std::make_move_iterator(found.rbegin()),
                   std::make_move_iterator(found.rend()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace seedcraft
