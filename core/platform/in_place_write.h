#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/platform/files.h"

namespace seedcraft::platform {

// New bytes written over the old ones of a file where it is, for a file that cannot be replaced
// by another (no free file entry, a folder that takes no new file, a file whose owner, names or
// rights a new file would not keep, a device or a pipe). The old bytes are read just before the
// write and put back when it fails (a target that did not exist is removed again). Until Commit
// writes, the target is only held open, so that Discard leaves whatever others wrote into it
// meanwhile (a file made for the write is removed only while nobody wrote into it). Only a
// process killed during that one write can leave the file damaged. A device or a pipe is written
// with nothing to take back.
class InPlaceWrite {
 public:
  InPlaceWrite();
  ~InPlaceWrite();
  InPlaceWrite(const InPlaceWrite&) = delete;
  InPlaceWrite& operator=(const InPlaceWrite&) = delete;

  // Opens the file that `target` leads to for the write, or makes it; false for a folder.
  bool Create(const std::string& target);
  bool IsOpen() const { return file_.IsOpen(); }
  // Writes `bytes` over the file's content and pushes them to the device.
  bool Commit(std::string_view bytes);
  // Leaves the target as it is now.
  void Discard();

 private:
  enum class Kind : std::uint8_t {
    OldBytes,  // a regular file: its bytes, read just before the commit writes over them
    Created,   // no file: the write made it, and removes it again unless others wrote into it
    Stream,    // a pipe or a device: written where it is, with nothing to take back
  };

  bool ReadOldBytes();
  bool Restore();
  bool IsEmpty() const;

  OutputFile file_;
  std::string target_;
  Kind kind_ = Kind::OldBytes;
  std::unique_ptr<unsigned char[]> old_;
  std::int64_t oldLength_ = 0;
  FileIdentity identity_;  // of the file opened for the write, as it was found then
  bool writing_ = false;   // the commit has begun to write over what the file held
};

}  // namespace seedcraft::platform
