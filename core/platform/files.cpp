#include "core/platform/files.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <random>
#include <string_view>
#include <utility>

#include "core/unicode_text.h"

namespace seedcraft::platform {
namespace {

FileIo& SystemFileIo() {
  static FileIo io;
  return io;
}

std::atomic<FileIo*> currentIo{nullptr};

// Repeats `readSome(into, want, done)` over short reads until `size` bytes, the end of the file
// (a read of 0) or an error. Returns the bytes read or -1.
template <typename ReadSome>
std::int64_t ReadUntilFullOrEnd(void* buffer, std::size_t size, ReadSome readSome) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    const std::int64_t got = readSome(bytes + total, size - total, total);
    if (got < 0) {
      return -1;
    }
    if (got == 0) {
      break;
    }
    total += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(total);
}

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

std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparators);
  return slash == std::string::npos ? 0 : slash + 1;
}

// The part of a target's name that its temporary files repeat.
std::string_view KeptName(std::string_view name) {
  return name.substr(0, Utf8PrefixLength(name, kKeptNameBytes));
}

std::string FolderOf(const std::string& path) {
  const std::size_t start = NameStart(path);
  return start == 0 ? std::string(".") : path.substr(0, start);
}

// The bare name of every temporary file beside a target named `targetName` starts with this.
std::string TemporaryPrefixOf(std::string_view targetName) {
  std::string prefix = ".";
  prefix += KeptName(targetName);
  prefix += '.';
  prefix += kTemporaryMarker;
  return prefix;
}

// Repeats `writeSome(from, left, done)` over short writes until all `size` bytes are written;
// false at the first failure (a write of nothing counts as one).
template <typename WriteSome>
bool WriteAll(const void* data, std::size_t size, FileError& error, WriteSome writeSome) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const std::int64_t put = writeSome(bytes + done, size - done, done);
    if (put <= 0) {
      if (put == 0) {
        error = FileError::Failed;
      }
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool WriteAllAt(FileIo& io, NativeHandle handle, const void* data, std::size_t size,
                std::int64_t offset, FileError& error) {
  return WriteAll(
      data, size, error, [&](const unsigned char* from, std::size_t left, std::size_t done) {
        return io.WriteAt(handle, from, left, offset + static_cast<std::int64_t>(done), error);
      });
}

}  // namespace

FileIo& CurrentFileIo() {
  FileIo* io = currentIo.load(std::memory_order_acquire);
  return io != nullptr ? *io : SystemFileIo();
}

ScopedFileIo::ScopedFileIo(FileIo& io)
    : previous_(currentIo.exchange(&io, std::memory_order_acq_rel)) {}

ScopedFileIo::~ScopedFileIo() { currentIo.store(previous_, std::memory_order_release); }

std::int64_t QueryFileSize(const std::string& path) {
  PathFacts facts;
  FileError error = FileError::None;
  if (path.empty() || !CurrentFileIo().Query(path, facts, error) ||
      facts.kind == PathKind::Missing) {
    return kPathMissing;
  }
  return facts.kind == PathKind::Folder ? kPathIsFolder : facts.size;
}

bool RemoveFile(const std::string& path) {
  FileError error = FileError::None;
  return CurrentFileIo().Remove(path, error);
}

namespace {

// Whether `path` itself still names the file of `identity`.
bool Names(const std::string& path, const FileIdentity& identity) {
  FileIdentity named;
  FileError error = FileError::None;
  return CurrentFileIo().IdentifyName(path, named, error) && named == identity;
}

bool RemoveFileOf(const std::string& path, const FileIdentity& identity) {
  return Names(path, identity) && RemoveFile(path);
}

}  // namespace

bool QueryFileIdentity(const std::string& path, FileIdentity& identity) {
  PathFacts facts;
  FileError error = FileError::None;
  if (path.empty() || !CurrentFileIo().Query(path, facts, error) ||
      facts.kind == PathKind::Missing || facts.identity == FileIdentity{}) {
    return false;
  }
  identity = facts.identity;
  return true;
}

bool CanWriteFile(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  FileIo& io = CurrentFileIo();
  NativeHandle handle{};
  FileError error = FileError::None;
  if (!io.Open(path, FileAccess::Write, handle, error)) {
    return error == FileError::NotFound;
  }
  io.Close(handle, error);
  return true;
}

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

// --- InputFile ---

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(other.handle_), open_(std::exchange(other.open_, false)), error_(other.error_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    open_ = std::exchange(other.open_, false);
    error_ = other.error_;
  }
  return *this;
}

bool InputFile::Open(const std::string& path) {
  Close();
  open_ = CurrentFileIo().Open(path, FileAccess::Read, handle_, error_);
  return open_;
}

bool InputFile::IsOpen() const { return open_; }

std::int64_t InputFile::Length() {
  std::int64_t length = -1;
  if (!open_ || !CurrentFileIo().Length(handle_, length, error_)) {
    return -1;
  }
  return length;
}

std::int64_t InputFile::Read(void* buffer, std::size_t size) {
  if (!open_) {
    return -1;
  }
  FileIo& io = CurrentFileIo();
  return ReadUntilFullOrEnd(buffer, size, [&](unsigned char* into, std::size_t want, std::size_t) {
    return io.Read(handle_, into, want, error_);
  });
}

std::int64_t InputFile::ReadAt(void* buffer, std::size_t size, std::int64_t offset) {
  if (!open_ || offset < 0) {
    return -1;
  }
  FileIo& io = CurrentFileIo();
  // Each thread reading at once has its own error; the file's own record keeps none of them.
  FileError error = FileError::None;
  return ReadUntilFullOrEnd(
      buffer, size, [&](unsigned char* into, std::size_t want, std::size_t done) {
        return io.ReadAt(handle_, into, want, offset + static_cast<std::int64_t>(done), error);
      });
}

void InputFile::AdviseSequential() {
  if (open_) {
    CurrentFileIo().AdviseSequential(handle_);
  }
}

void InputFile::Close() {
  if (open_) {
    CurrentFileIo().Close(handle_, error_);
    open_ = false;
  }
}

// --- OutputFile ---

OutputFile::~OutputFile() { Close(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(other.handle_),
      open_(std::exchange(other.open_, false)),
      holding_(std::exchange(other.holding_, false)),
      held_(std::move(other.held_)),
      error_(other.error_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    open_ = std::exchange(other.open_, false);
    holding_ = std::exchange(other.holding_, false);
    held_ = std::move(other.held_);
    error_ = other.error_;
  }
  return *this;
}

bool OutputFile::CreateOrTruncate(const std::string& path) {
  Close();
  open_ = CurrentFileIo().Create(path, CreateMode::CreateOrTruncate, NewFileAccess::Default,
                                 handle_, error_);
  return open_;
}

bool OutputFile::CreateNew(const std::string& path, NewFileAccess access) {
  Close();
  open_ = CurrentFileIo().Create(path, CreateMode::New, access, handle_, error_);
  return open_;
}

bool OutputFile::CreateTemporary(const std::string& path, NewFileAccess access) {
  Close();
  open_ = CurrentFileIo().Create(path, CreateMode::Temporary, access, handle_, error_);
  return open_;
}

void OutputFile::Adopt(NativeHandle handle) {
  Close();
  handle_ = handle;
  open_ = true;
}

void OutputFile::HoldInMemory() { holding_ = true; }

std::string OutputFile::TakeHeld() {
  holding_ = false;
  return std::exchange(held_, std::string());
}

bool OutputFile::IsOpen() const { return open_; }

bool OutputFile::Write(const void* data, std::size_t size) {
  if (!open_) {
    return false;
  }
  if (holding_) {
    held_.append(static_cast<const char*>(data), size);
    return true;
  }
  FileIo& io = CurrentFileIo();
  return WriteAll(data, size, error_,
                  [&](const unsigned char* from, std::size_t left, std::size_t) {
                    return io.Write(handle_, from, left, error_);
                  });
}

bool OutputFile::Sync() { return open_ && CurrentFileIo().Sync(handle_, error_); }

bool OutputFile::Close() {
  if (!open_) {
    return true;
  }
  open_ = false;
  holding_ = false;
  held_.clear();
  return CurrentFileIo().Close(handle_, error_);
}

// --- ReplacementFile ---

// What a target written in place held before, to put back when the new bytes cannot be
// completed. Until the commit writes, the target is only held open: it holds whatever others
// leave in it, and nothing is put back.
struct ReplacementFile::InPlaceUndo {
  enum class Kind : std::uint8_t {
    OldBytes,  // a regular file: its bytes, read just before the commit writes over them
    Created,   // no file: the save made it, and removes it again unless others wrote into it
    Stream,    // a pipe or a device: written where it is, with nothing to take back
  };
  Kind kind = Kind::OldBytes;
  std::unique_ptr<unsigned char[]> bytes;
  std::int64_t length = 0;
  FileIdentity identity;  // of the file opened for the write, as it was found then
  bool writing = false;   // the commit has begun to write over what the file held

  // Puts the old state back through `handle` (open on `path`); true when it is on the device
  // again.
  bool Restore(FileIo& io, NativeHandle handle, const std::string& path) const {
    FileError error = FileError::None;
    switch (kind) {
      case Kind::Created:
        // Whatever took the name since is another's file.
        return Names(path, identity) && (writing || IsEmpty(io, handle)) &&
               io.Remove(path, error);
      case Kind::Stream:
        return false;
      case Kind::OldBytes:
        break;
    }
    return writing &&
           WriteAllAt(io, handle, bytes.get(), static_cast<std::size_t>(length), 0, error) &&
           io.Resize(handle, length, error) && io.Sync(handle, error);
  }

  // Whether nobody wrote into the file made for the write.
  static bool IsEmpty(FileIo& io, NativeHandle handle) {
    std::int64_t size = -1;
    FileError error = FileError::None;
    return io.Length(handle, size, error) && size == 0;
  }
};

ReplacementFile::ReplacementFile() = default;

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Create(const std::string& target) {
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
  const NewFileAccess access = replacing ? NewFileAccess::OwnerOnly : NewFileAccess::Default;
  // Even an unnamed file is named before the replace, and a refused rename keeps it for the
  // whole write in place: a kill can leave it. A temporary name is random and never given twice,
  // so that no writer's commit can take another writer's file.
  RemoveLeftovers();
  if (!CreateUnnamedBeside(access)) {
    if (!CreateNamedBeside(access)) {
      return false;
    }
  }
  // A new file that cannot take everything of the old one that decides who may use it would
  // change that for others: the old file is written where it is instead.
  if (replacing && !io.CopyAccess(file_.handle(), target_, error)) {
    Discard();
    return CreateInPlace(target);
  }
  return true;
}

bool ReplacementFile::CreateUnnamedBeside(NewFileAccess access) {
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

bool ReplacementFile::CreateNamedBeside(NewFileAccess access) {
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
      temporary_ = std::move(candidate);
      temporaryIdentity_ = made;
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

bool ReplacementFile::NameUnnamed() {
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
      temporary_ = std::move(candidate);
      temporaryIdentity_ = made;
      return true;
    }
    if (error != FileError::Exists) {
      return false;
    }
  }
  return false;
}

bool ReplacementFile::CreateInPlace(const std::string& target) {
  Discard();
  FileIo& io = CurrentFileIo();
  target_ = io.ResolveLinks(target);
  PathFacts facts;
  FileError error = FileError::None;
  if (!io.Query(target_, facts, error) || facts.kind == PathKind::Folder) {
    return false;
  }
  auto undo = std::make_unique<InPlaceUndo>();
  if (facts.kind == PathKind::Missing) {
    if (!file_.CreateNew(target_, NewFileAccess::Default)) {
      return false;
    }
    undo->kind = InPlaceUndo::Kind::Created;
    // From the handle: the name may lead to another file already.
    if (!io.Identify(file_.handle(), undo->identity, error)) {
      undo->identity = {};
    }
    undo_ = std::move(undo);
    file_.HoldInMemory();
    return true;
  }
  undo->kind =
      facts.kind == PathKind::File ? InPlaceUndo::Kind::OldBytes : InPlaceUndo::Kind::Stream;
  undo->identity = facts.identity;
  NativeHandle handle{};
  if (!io.Open(target_, FileAccess::Write, handle, error)) {
    return false;
  }
  file_.Adopt(handle);
  if (undo->kind == InPlaceUndo::Kind::OldBytes) {
    file_.HoldInMemory();
  }
  undo_ = std::move(undo);
  return true;
}

bool ReplacementFile::ReadOldBytes() {
  // The handle for the write shares no writing on Windows, which bars a reader beside it; nothing
  // went through it yet.
  FileIo& io = CurrentFileIo();
  file_.Close();
  InputFile old;
  if (!old.Open(target_)) {
    return false;
  }
  undo_->length = old.Length();
  if (undo_->length < 0) {
    return false;
  }
  const auto size = static_cast<std::size_t>(undo_->length);
  undo_->bytes.reset(new (std::nothrow) unsigned char[size + 1]);
  if (undo_->bytes == nullptr || old.Read(undo_->bytes.get(), size) != undo_->length) {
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
  return io.Query(target_, facts, error) && facts.identity == undo_->identity;
}

bool ReplacementFile::Commit() {
  if (!file_.IsOpen()) {
    Discard();
    return false;
  }
  if (undo_ != nullptr) {
    return CommitInPlace();
  }
  FileIo& io = CurrentFileIo();
  FileError error = FileError::None;
  // The name exists only for the moment between the naming and the replace. A name that leads
  // to another file now would put that file in the target's place.
  if (!file_.Sync() || (unnamed_ && !NameUnnamed()) || temporary_.empty() ||
      !Names(temporary_, temporaryIdentity_) || !file_.Close()) {
    Discard();
    return false;
  }
  if (!io.Replace(temporary_, target_, error)) {
    if (error == FileError::AccessDenied) {
      return CommitInPlaceInstead();
    }
    Discard();
    return false;
  }
  temporary_.clear();
  ReleaseKeeper();
  return true;
}

bool ReplacementFile::CommitInPlaceInstead() {
  // The complete new file stays beside the target, still marked as a live writer's, until its
  // bytes are in place: a kill during the write in place leaves it whole. Where the mark is the
  // writer's sharing mode (Windows), the open reader, which shares no deleting, is that mark.
  class KeptTemporary {
   public:
    KeptTemporary(std::string path, FileIdentity identity, bool holding, NativeHandle keeper)
        : path_(std::move(path)), identity_(identity), holding_(holding), keeper_(keeper) {}
    ~KeptTemporary() {
      reader_.Close();
      RemoveFileOf(path_, identity_);
      if (holding_) {
        FileError error = FileError::None;
        CurrentFileIo().Close(keeper_, error);
      }
    }
    KeptTemporary(const KeptTemporary&) = delete;
    KeptTemporary& operator=(const KeptTemporary&) = delete;

    // The bytes of the kept file, read through a handle that stays open; false when its name no
    // longer leads to it.
    bool Read(std::string& bytes) {
      if (!reader_.Open(path_) || !Names(path_, identity_)) {
        return false;
      }
      const std::int64_t length = reader_.Length();
      if (length < 0) {
        return false;
      }
      bytes.resize(static_cast<std::size_t>(length));
      return reader_.Read(bytes.data(), bytes.size()) == length;
    }

   private:
    std::string path_;
    FileIdentity identity_;
    bool holding_;
    NativeHandle keeper_;
    InputFile reader_;
  };
  KeptTemporary kept(std::exchange(temporary_, std::string()), temporaryIdentity_,
                     std::exchange(holding_, false), keeper_);
  std::string bytes;
  if (!kept.Read(bytes)) {
    Discard();
    return false;
  }
  const std::string target = target_;
  return CreateInPlace(target) && file_.Write(bytes.data(), bytes.size()) && Commit();
}

void ReplacementFile::ReleaseKeeper() {
  if (holding_) {
    FileError error = FileError::None;
    CurrentFileIo().Close(keeper_, error);
    holding_ = false;
  }
}

bool ReplacementFile::CommitInPlace() {
  FileIo& io = CurrentFileIo();
  FileError error = FileError::None;
  bool written = true;
  if (undo_->kind != InPlaceUndo::Kind::Stream) {
    const std::string bytes = file_.TakeHeld();
    if (undo_->kind == InPlaceUndo::Kind::OldBytes && !ReadOldBytes()) {
      Discard();
      return false;
    }
    undo_->writing = true;
    written = WriteAllAt(io, file_.handle(), bytes.data(), bytes.size(), 0, error) &&
              io.Resize(file_.handle(), static_cast<std::int64_t>(bytes.size()), error);
  }
  if (!written || !file_.Sync()) {
    Discard();
    return false;
  }
  if (!file_.Close()) {
    // The handle is gone, and with it the certainty that the new bytes arrived.
    NativeHandle handle{};
    if (io.Open(target_, FileAccess::Write, handle, error)) {
      file_.Adopt(handle);
    }
    Discard();
    return false;
  }
  undo_.reset();
  return true;
}

void ReplacementFile::Discard() {
  if (undo_ != nullptr && file_.IsOpen()) {
    undo_->Restore(CurrentFileIo(), file_.handle(), target_);
  }
  undo_.reset();
  file_.Close();
  unnamed_ = false;
  if (!temporary_.empty()) {
    RemoveFileOf(temporary_, temporaryIdentity_);
    temporary_.clear();
  }
  ReleaseKeeper();
}

void ReplacementFile::RemoveLeftovers() const {
  FileIo& io = CurrentFileIo();
  const std::size_t nameStart = NameStart(target_);
  const std::string targetName = target_.substr(nameStart);
  const std::string folder = target_.substr(0, nameStart);
  FileError error = FileError::None;
  try {
    std::vector<std::string> names;
    if (!io.FindNames(FolderOf(target_), TemporaryPrefixOf(targetName), names, error)) {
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

}  // namespace seedcraft::platform
