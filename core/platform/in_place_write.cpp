#include "core/platform/in_place_write.h"

#include <new>

namespace seedcraft::platform {

InPlaceWrite::InPlaceWrite() = default;

InPlaceWrite::~InPlaceWrite() { Discard(); }

bool InPlaceWrite::Create(const std::string& target) {
  Discard();
  FileIo& io = CurrentFileIo();
  target_ = io.ResolveLinks(target);
  PathFacts facts;
  FileError error = FileError::None;
  if (!io.Query(target_, facts, error) || facts.kind == PathKind::Folder) {
    return false;
  }
  writing_ = false;
  if (facts.kind == PathKind::Missing) {
    if (!file_.CreateNew(target_, NewFileAccess::Default)) {
      return false;
    }
    kind_ = Kind::Created;
    // From the handle: the name may lead to another file already.
    if (!io.Identify(file_.handle(), identity_, error)) {
      identity_ = {};
    }
    return true;
  }
  kind_ = facts.kind == PathKind::File ? Kind::OldBytes : Kind::Stream;
  identity_ = facts.identity;
  NativeHandle handle{};
  if (!io.Open(target_, FileAccess::Write, handle, error)) {
    return false;
  }
  file_.Adopt(handle);
  return true;
}

bool InPlaceWrite::ReadOldBytes() {
  // The handle for the write shares no writing on Windows, which bars a reader beside it; nothing
  // went through it yet.
  FileIo& io = CurrentFileIo();
  file_.Close();
  InputFile old;
  if (!old.Open(target_)) {
    return false;
  }
  oldLength_ = old.Length();
  if (oldLength_ < 0) {
    return false;
  }
  const auto size = static_cast<std::size_t>(oldLength_);
  old_.reset(new (std::nothrow) unsigned char[size + 1]);
  if (old_ == nullptr || old.Read(old_.get(), size) != oldLength_) {
    return false;
  }
  old.Close();
  NativeHandle handle{};
  FileError error = FileError::None;
  if (!io.Open(target_, FileAccess::Write, handle, error)) {
    return false;
  }
  file_.Adopt(handle);
  // A file that took the target's place meanwhile is not the one whose bytes were read.
  PathFacts facts;
  return io.Query(target_, facts, error) && facts.identity == identity_;
}

bool InPlaceWrite::Commit(std::string_view bytes) {
  if (!file_.IsOpen()) {
    Discard();
    return false;
  }
  FileIo& io = CurrentFileIo();
  FileError error = FileError::None;
  bool written = false;
  if (kind_ == Kind::Stream) {
    written = file_.Write(bytes.data(), bytes.size());
  } else {
    if (kind_ == Kind::OldBytes && !ReadOldBytes()) {
      Discard();
      return false;
    }
    writing_ = true;
    written = WriteAllAt(io, file_.handle(), bytes.data(), bytes.size(), 0, error) &&
              io.Resize(file_.handle(), static_cast<std::int64_t>(bytes.size()), error);
  }
  if (!written || !file_.Sync()) {
    Discard();
    return false;
  }
  if (!file_.Close()) {
    // The handle is gone, and with it the certainty that the new bytes arrived. The old ones go
    // back only into the file they came from: another may have taken the name since.
    NativeHandle handle{};
    if (io.Open(target_, FileAccess::Write, handle, error)) {
      file_.Adopt(handle);
      FileIdentity reopened;
      if (!io.Identify(handle, reopened, error) || reopened != identity_) {
        file_.Close();
      }
    }
    Discard();
    return false;
  }
  old_.reset();
  return true;
}

void InPlaceWrite::Discard() {
  if (file_.IsOpen()) {
    Restore();
  }
  file_.Close();
  old_.reset();
  writing_ = false;
}

bool InPlaceWrite::Restore() {
  FileIo& io = CurrentFileIo();
  FileError error = FileError::None;
  switch (kind_) {
    case Kind::Created:
      // Whatever took the name since is another's file.
      return NamesFile(io, target_, identity_) && (writing_ || IsEmpty()) &&
             io.Remove(target_, error);
    case Kind::Stream:
      return false;
    case Kind::OldBytes:
      break;
  }
  return writing_ &&
         WriteAllAt(io, file_.handle(), old_.get(), static_cast<std::size_t>(oldLength_), 0,
                    error) &&
         io.Resize(file_.handle(), oldLength_, error) && io.Sync(file_.handle(), error);
}

bool InPlaceWrite::IsEmpty() const {
  std::int64_t size = -1;
  FileError error = FileError::None;
  return CurrentFileIo().Length(file_.handle(), size, error) && size == 0;
}

}  // namespace seedcraft::platform
