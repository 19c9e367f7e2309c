#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/platform/files.h"

namespace seedcraft::testing {

// Which calls a FailingFileIo fails. Everything not named goes to the real system.
struct FailurePlan {
  int failWrite = 0;           // the Nth write, of either kind, fails (from 1); 0 fails none
  std::size_t writeLimit = 0;  // when not 0, a write takes at most this many bytes
  bool failSync = false;
  bool failClose = false;      // the file is closed all the same, as the system does
  bool failCreateNew = false;  // no new file can be created (a folder without room or rights)
  bool failRename = false;     // the new file cannot take the old one's place
  bool refuseRename = false;   // as failRename, for want of rights (a sticky folder)
};

// A FileIo for tests: real files, with the failures of a full disk or a lost device where the
// plan says. Install it with platform::ScopedFileIo.
class FailingFileIo : public platform::FileIo {
 public:
  explicit FailingFileIo(FailurePlan plan) : plan_(plan) {}

  std::int64_t Write(platform::NativeHandle handle, const void* data, std::size_t size,
                     platform::FileError& error) override;
  std::int64_t WriteAt(platform::NativeHandle handle, const void* data, std::size_t size,
                       std::int64_t offset, platform::FileError& error) override;
  bool Sync(platform::NativeHandle handle, platform::FileError& error) override;
  bool Close(platform::NativeHandle handle, platform::FileError& error) override;
  bool Create(const std::string& path, platform::CreateMode mode, platform::NewFileAccess access,
              platform::NativeHandle& handle, platform::FileError& error) override;
  bool CreateUnnamed(const std::string& folder, platform::NewFileAccess access,
                     platform::NativeHandle& handle, platform::FileError& error) override;
  bool Replace(const std::string& from, const std::string& to, platform::FileError& error) override;

  int writes() const { return writes_; }

 private:
  // Whether this write fails; otherwise the size it may take.
  bool Fails(std::size_t& size, platform::FileError& error);

  FailurePlan plan_;
  int writes_ = 0;
};

}  // namespace seedcraft::testing
