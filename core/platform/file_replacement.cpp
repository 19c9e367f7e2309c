#include "core/platform/file_replacement.h"

#include <algorithm>
#include <cstddef>

namespace seedcraft::platform {
namespace {

// The new file is written in blocks of this size, as a stream of it would be.
constexpr std::size_t kWriteBlock = 4096;

bool WriteBlocks(OutputFile& file, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kWriteBlock) {
    if (!file.Write(bytes.data() + at, std::min(kWriteBlock, bytes.size() - at))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  FileReplacement replacement;
  return (replacement.Create(path) || replacement.CreateInPlace(path)) && replacement.Commit(bytes);
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Create(const std::string& target) {
  Discard();
  FileIo& io = CurrentFileIo();
  target_ = io.ResolveLinks(target);
  PathFacts facts;
  FileError error = FileError::None;
  if (!io.Query(target_, facts, error)) {
    return false;
  }
  // Only a regular file is replaced: a device or a pipe is written where it is.
  if (facts.kind != PathKind::File && facts.kind != PathKind::Missing) {
    return false;
  }
  const bool replacing = facts.kind == PathKind::File;
  // A replace would split the file's other names off with the old bytes.
  if (replacing && facts.links > 1) {
    return CreateInPlace(target);
  }
  if (!temporary_.Create(target_, replacing ? NewFileAccess::OwnerOnly : NewFileAccess::Default)) {
    return false;
  }
  // A new file that cannot take everything of the old one that decides who may use it would
  // change that for others: the old file is written where it is instead.
  if (replacing && !io.CopyAccess(temporary_.file().handle(), target_, error)) {
    Discard();
    return CreateInPlace(target);
  }
  return true;
}

bool FileReplacement::CreateInPlace(const std::string& target) {
  Discard();
  // What a killed write left beside the target goes here too: a file with other names is
  // always written in place, and a folder without room may have room again without it.
  RemoveAbandonedTemporariesOf(CurrentFileIo().ResolveLinks(target));
  return inPlace_.Create(target);
}

bool FileReplacement::Commit(std::string_view bytes) {
  if (inPlace_.IsOpen()) {
    return inPlace_.Commit(bytes);
  }
  FileError error = FileError::None;
  if (!WriteBlocks(temporary_.file(), bytes) || !temporary_.Complete()) {
    Discard();
    return false;
  }
  if (temporary_.Replace(error)) {
    return true;
  }
  // The complete new file stays beside the target, still marked as a live writer's, until its
  // bytes are in place: a kill during the write in place leaves it whole.
  const bool written = error == FileError::AccessDenied && temporary_.Keep(nullptr) &&
                       inPlace_.Create(target_) && inPlace_.Commit(bytes);
  Discard();
  return written;
}

void FileReplacement::Discard() {
  inPlace_.Discard();
  temporary_.Discard();
}

}  // namespace seedcraft::platform
