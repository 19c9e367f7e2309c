#pragma once

#include <string>

#include "core/platform/files.h"

// The file that new bytes are written to beside the file they are to replace, until they are
// complete and take its place.
namespace seedcraft::platform {

// A path in the folder of `target` for a temporary file that is to replace it: a hidden name
// built from the target's own name, a fixed marker that no user's file carries and a random
// part, different on every call.
std::string TemporaryPathBeside(const std::string& target);

// True when `name` (a bare file name) has the form TemporaryPathBeside gives beside a target
// named `targetName`.
bool IsTemporaryNameOf(const std::string& name, const std::string& targetName);

// Removes the temporary files of TemporaryPathBeside's naming that a killed writer left beside
// `target` (a path whose links are followed already), and only those: a file of this user with
// one name that no live writer holds.
void RemoveAbandonedTemporariesOf(const std::string& target);

// A new file beside a target, marked as a live writer's while it lives (FileIo::Hold). Where
// the system can, it has no name until it is complete, so that a killed process leaves nothing
// behind; otherwise it has a name of TemporaryPathBeside's form. A name of it that leads to
// another file (a cleaner took ours, another writer the name) is never renamed or removed.
// Whatever of it is left is removed by Discard and by the destructor.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file beside `target` (a path whose links are followed already) with `access`.
  // Temporary files of this naming that a killed writer left beside the target are removed
  // first, and only those.
  bool Create(const std::string& target, NewFileAccess access);
  OutputFile& file() { return file_; }
  // The name of the file; empty while it has none, and after Discard.
  const std::string& path() const { return path_; }

  // Syncs and closes the file with a name of its own, still marked; false when the name no
  // longer leads to it.
  bool Complete();
  // Puts the complete file in the target's place; `error` tells why not (AccessDenied where the
  // rename is refused for want of rights: the file is kept then, complete and marked).
  bool Replace(FileError& error);
  // Holds the complete file open for reading, as a mark that bars its removal where the mark is
  // the writer's sharing mode (Windows), until Discard; with `bytes`, reads them into it. False
  // when its name no longer leads to it.
  bool Keep(std::string* bytes);

  void Discard();

 private:
  bool CreateUnnamed(NewFileAccess access);
  bool CreateNamed(NewFileAccess access);
  bool NameUnnamed();
  void ReleaseKeeper();

  OutputFile file_;
  InputFile reader_;
  std::string target_;
  std::string path_;
  FileIdentity identity_;  // of the file made at path_
  bool unnamed_ = false;
  NativeHandle keeper_{};
  bool holding_ = false;
};

}  // namespace seedcraft::platform
