#pragma once

#include <string>

#include "core/platform/temporary_file.h"

namespace seedcraft::platform {

// A file written as its bytes come, which takes the place of the file at its path only once it
// is complete and on the device: until Commit succeeds the target keeps its old bytes, and
// whatever Commit does not finish is undone (also by the destructor, and by Discard).
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Starts the new file beside `target` (beside the file it leads to, when it is a symbolic
  // link), with everything of the target that decides who may use it, or the rights of any new
  // file when there is no target yet (TemporaryFile). A target that a replace would change for
  // others (another owner's file, more names than one, rights that cannot be given to a new
  // file) gets the complete bytes written over its own by Commit. False when no file can be
  // made there, and for a target that is no regular file.
  bool Create(const std::string& target);
  OutputFile& file() { return temporary_.file(); }
  // The named temporary file the new bytes go to; empty while they go to an unnamed file, and
  // after Commit or Discard.
  const std::string& temporaryPath() const { return temporary_.path(); }
  // Syncs and closes the new file and puts it in the target's place; a target written in place
  // (as Create tells, or where the rename is refused for want of rights) gets the bytes of the
  // complete new file, which stays beside it until they are there.
  bool Commit();
  // Drops the new bytes: the target stays as it was.
  void Discard();

 private:
  bool PutInPlace();
  bool CommitInPlace();

  TemporaryFile temporary_;
  std::string target_;
  bool inPlace_ = false;
};

}  // namespace seedcraft::platform
