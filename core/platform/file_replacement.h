#pragma once

#include <string>
#include <string_view>

#include "core/platform/in_place_write.h"
#include "core/platform/temporary_file.h"

namespace seedcraft::platform {

// Puts `bytes` in the place of the file at `path` (of the file it leads to, when it is a
// symbolic link), or makes it: see FileReplacement. False when they are not all there.
bool ReplaceFile(const std::string& path, std::string_view bytes);

// The replacing of a file's whole content with bytes that are all in memory: until Commit
// succeeds the target keeps its old bytes, and whatever Commit does not finish is undone (also
// by the destructor).
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts a new file beside `target` (beside the file it leads to, when it is a symbolic link),
  // with everything of the target that decides who may use it, or the rights of any new file
  // when there is no target yet (TemporaryFile). A target that a replace would change for others
  // (another owner's file, more names than one, rights that cannot be given to a new file) is
  // written in place instead, as by CreateInPlace. False when no file can be made there, and for
  // a target that is no regular file (a device or a pipe is to be written where it is).
  bool Create(const std::string& target);
  // For a target where Create fails: the bytes are written over the old ones by Commit in one
  // go (InPlaceWrite).
  bool CreateInPlace(const std::string& target);
  // The named temporary file the new bytes go to; empty while they go to an unnamed file or in
  // place, and after Commit or Discard.
  const std::string& temporaryPath() const { return temporary_.path(); }
  // Writes `bytes`, syncs and closes the new file and puts it in the target's place; where the
  // rename is refused for want of rights (a target this user may write but not delete), writes
  // them in place instead, with the complete new file kept beside the target until they are
  // there.
  bool Commit(std::string_view bytes);
  // Drops the new bytes: the target stays as it was.
  void Discard();

 private:
  TemporaryFile temporary_;
  InPlaceWrite inPlace_;
  std::string target_;
};

}  // namespace seedcraft::platform
