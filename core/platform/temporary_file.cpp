#include "core/platform/temporary_file.h"

#include <algorithm>
#include <new>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/path.h"
#include "core/unicode_text.h"

namespace seedcraft::platform {
namespace {

// The temporary file's name repeats the target's so that a stray one is recognisable, and carries
// a marker that no user's file has, so that cleaning never takes one: a dated backup or a copy
// named like the target stays. The part kept leaves room for the rest within the 255-byte limit
// of a name.
constexpr std::size_t kKeptNameBytes = 200;
constexpr std::string_view kTemporaryMarker = "~seedcraft-tmp~";
constexpr std::size_t kRandomPartLength = 8;
constexpr int kTemporaryNameAttempts = 100;
constexpr char kRandomAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

bool IsRandomPart(std::string_view part) {
  return part.size() == kRandomPartLength && std::all_of(part.begin(), part.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

// The part of a target's name that its temporary files repeat.
std::string_view KeptName(std::string_view name) {
  return name.substr(0, Utf8PrefixLength(name, kKeptNameBytes));
}

// The bare name of every temporary file beside a target named `targetName` starts with this.
std::string TemporaryPrefixOf(std::string_view targetName) {
  std::string prefix = ".";
  prefix += KeptName(targetName);
  prefix += '.';
  prefix += kTemporaryMarker;
  return prefix;
}

bool RemoveFileOf(const std::string& path, const FileIdentity& identity) {
  FileIo& io = CurrentFileIo();
  FileError error = FileError::None;
  return NamesFile(io, path, identity) && io.Remove(path, error);
}

}  // namespace

std::string TemporaryPathBeside(const std::string& target) {
  thread_local std::mt19937_64 random(std::random_device{}());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kRandomAlphabet - 2);

  const std::size_t nameStart = NameStart(target);
  std::string path = target.substr(0, nameStart);
  path += TemporaryPrefixOf(std::string_view(target).substr(nameStart));
  for (std::size_t i = 0; i < kRandomPartLength; ++i) {
    path += kRandomAlphabet[pick(random)];
  }
  return path;
}

bool IsTemporaryNameOf(const std::string& name, const std::string& targetName) {
  const std::string prefix = TemporaryPrefixOf(targetName);
  return name.size() == prefix.size() + kRandomPartLength &&
         name.compare(0, prefix.size(), prefix) == 0 &&
         IsRandomPart(std::string_view(name).substr(prefix.size()));
}

void RemoveAbandonedTemporariesOf(const std::string& target) {
  FileIo& io = CurrentFileIo();
  const std::size_t nameStart = NameStart(target);
  const std::string targetName = target.substr(nameStart);
  const std::string folder = target.substr(0, nameStart);
  FileError error = FileError::None;
  try {
    std::vector<std::string> names;
    if (!io.FindNames(FolderOf(target), TemporaryPrefixOf(targetName), names, error)) {
      return;
    }
    for (const std::string& name : names) {
      if (IsTemporaryNameOf(name, targetName)) {
        io.RemoveAbandoned(folder + name, error);
      }
    }
  } catch (const std::bad_alloc&) {
    // Leftovers only cost room; the save itself goes on.
  }
}

TemporaryFile::~TemporaryFile() { Discard(); }

bool TemporaryFile::Create(const std::string& target, NewFileAccess access) {
  Discard();
  target_ = target;
  // Even an unnamed file is named before the replace, and a refused rename keeps it for the
  // whole write in place: a kill can leave it. A temporary name is random and never given twice,
  // so that no writer's commit can take another writer's file.
  RemoveAbandonedTemporariesOf(target_);
  return CreateUnnamed(access) || CreateNamed(access);
}

bool TemporaryFile::CreateUnnamed(NewFileAccess access) {
  FileIo& io = CurrentFileIo();
  NativeHandle handle{};
  FileError error = FileError::None;
  if (!io.CreateUnnamed(FolderOf(target_), access, handle, error)) {
    return false;
  }
  file_.Adopt(handle);
  holding_ = io.Hold(handle, std::string(), keeper_, error);
  if (!holding_ && error != FileError::Unsupported) {
    file_.Close();
    return false;
  }
  unnamed_ = true;
  return true;
}

bool TemporaryFile::CreateNamed(NewFileAccess access) {
  FileIo& io = CurrentFileIo();
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string candidate = TemporaryPathBeside(target_);
    if (!file_.CreateTemporary(candidate, access)) {
      if (file_.error() != FileError::Exists) {
        return false;
      }
      continue;
    }
    FileError error = FileError::None;
    FileIdentity made;
    if (!io.Identify(file_.handle(), made, error)) {
      // Without the identity the name cannot be told from one that another file took; a cleaner
      // takes it.
      file_.Close();
      return false;
    }
    holding_ = io.Hold(file_.handle(), candidate, keeper_, error);
    if (holding_ || error == FileError::Unsupported) {
      path_ = std::move(candidate);
      identity_ = made;
      return true;
    }
    // A cleaner took the file before it was held, or someone else holds it: its name is no
    // longer ours to remove.
    file_.Close();
    if (error != FileError::Exists && error != FileError::Busy) {
      RemoveFileOf(candidate, made);
      return false;
    }
  }
  return false;
}

bool TemporaryFile::NameUnnamed() {
  FileIo& io = CurrentFileIo();
  FileError error = FileError::None;
  unnamed_ = false;
  FileIdentity made;
  if (!io.Identify(file_.handle(), made, error)) {
    return false;
  }
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string candidate = TemporaryPathBeside(target_);
    if (io.LinkUnnamed(file_.handle(), candidate, error)) {
      path_ = std::move(candidate);
      identity_ = made;
      return true;
    }
    if (error != FileError::Exists) {
      return false;
    }
  }
  return false;
}

bool TemporaryFile::Complete() {
  // The name exists only for the moment between the naming and the replace. A name that leads
  // to another file would put that file in the target's place: it is looked at last, with
  // nothing but the rename after it.
  return file_.IsOpen() && file_.Sync() && (!unnamed_ || NameUnnamed()) && !path_.empty() &&
         file_.Close() && NamesFile(CurrentFileIo(), path_, identity_);
}

bool TemporaryFile::Replace(FileError& error) {
  if (!CurrentFileIo().Replace(path_, target_, error)) {
    return false;
  }
  path_.clear();
  ReleaseKeeper();
  return true;
}

bool TemporaryFile::Keep(std::string* bytes) {
  if (!reader_.Open(path_) || !NamesFile(CurrentFileIo(), path_, identity_)) {
    return false;
  }
  if (bytes == nullptr) {
    return true;
  }
  const std::int64_t length = reader_.Length();
  if (length < 0) {
    return false;
  }
  bytes->resize(static_cast<std::size_t>(length));
  return reader_.Read(bytes->data(), bytes->size()) == length;
}

void TemporaryFile::Discard() {
  reader_.Close();
  file_.Close();
  unnamed_ = false;
  if (!path_.empty()) {
    RemoveFileOf(path_, identity_);
    path_.clear();
  }
  ReleaseKeeper();
}

void TemporaryFile::ReleaseKeeper() {
  if (holding_) {
    FileError error = FileError::None;
    CurrentFileIo().Close(keeper_, error);
    holding_ = false;
  }
}

}  // namespace seedcraft::platform
