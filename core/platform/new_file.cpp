#include "core/platform/new_file.h"

#include <new>

#include "core/platform/in_place_write.h"

namespace seedcraft::platform {

NewFile::~NewFile() { Discard(); }

bool NewFile::Create(const std::string& target) {
  Discard();
  FileIo& io = CurrentFileIo();
  target_ = io.ResolveLinks(target);
  PathFacts facts;
  FileError error = FileError::None;
  if (!io.Query(target_, facts, error) ||
      (facts.kind != PathKind::File && facts.kind != PathKind::Missing)) {
    return false;
  }
  const bool replacing = facts.kind == PathKind::File;
  if (!temporary_.Create(target_, replacing ? NewFileAccess::OwnerOnly : NewFileAccess::Default)) {
    return false;
  }
  // A replace would split the file's other names off with the old bytes, or change who may use
  // it for others.
  inPlace_ =
      replacing && (facts.links > 1 || !io.CopyAccess(temporary_.file().handle(), target_, error));
  return true;
}

bool NewFile::Commit() {
  bool committed = false;
  try {
    committed = PutInPlace();
  } catch (const std::bad_alloc&) {
    // The names of the files and the bytes of a write in place cost memory; without it the
    // target keeps what it held.
  }
  Discard();
  return committed;
}

bool NewFile::PutInPlace() {
  FileError error = FileError::None;
  if (!temporary_.Complete()) {
    return false;
  }
  if (!inPlace_ && temporary_.Replace(error)) {
    return true;
  }
  return (inPlace_ || error == FileError::AccessDenied) && CommitInPlace();
}

bool NewFile::CommitInPlace() {
  // The complete new file stays beside the target, still marked as a live writer's, until its
  // bytes are in place: a kill during the write in place leaves it whole.
  std::string bytes;
  InPlaceWrite write;
  return temporary_.Keep(&bytes) && write.Create(target_) && write.Commit(bytes);
}

void NewFile::Discard() {
  temporary_.Discard();
  inPlace_ = false;
}

}  // namespace seedcraft::platform
