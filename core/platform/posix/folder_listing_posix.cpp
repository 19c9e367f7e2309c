#include "core/platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace seedcraft::platform {
namespace {

struct LocaleDeleter {
  void operator()(locale_t locale) const { ::freelocale(locale); }
};

// towupper_l needs a UTF-8 locale for the mapping beyond ASCII; C.UTF-8 is built into glibc.
locale_t UpperCaseLocale() {
  static const std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter> locale(
      ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr)));
  return locale.get();
}

char16_t UpperCase(char16_t unit, locale_t locale) {
  if (unit < 0x80) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
  }
  // A lone surrogate is no character and keeps its value, as in NTFS's per-unit table.
  if (locale == nullptr || (unit >= 0xD800 && unit <= 0xDFFF)) {
    return unit;
  }
  const wint_t upper = ::towupper_l(unit, locale);
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

// One code point from `text` at `pos`; an ill-formed byte reads as U+FFFD on its own.
char32_t DecodeUtf8(const std::string& text, std::size_t& pos) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    value = value << 6 | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return value;
}

std::u16string ListingKey(const std::string& name) {
  const locale_t locale = UpperCaseLocale();
  std::u16string key;
  key.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t point = DecodeUtf8(name, pos);
    if (point >= 0x10000) {
      key.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
      key.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
      key.push_back(UpperCase(static_cast<char16_t>(point), locale));
    }
  }
  return key;
}

// A name with its sort key, taken once so that sorting a large folder converts each name once.
struct KeyedName {
  explicit KeyedName(std::string text) : key(ListingKey(text)), name(std::move(text)) {}
  bool operator<(const KeyedName& other) const {
    return key != other.key ? key < other.key : name < other.name;
  }

  std::u16string key;
  std::string name;
};

// devtmpfs cannot be among them, as it reports the type of tmpfs; its walk ends all the same: it
// holds devices, which the listing leaves out, and mount points of the file systems below.
constexpr decltype(statfs::f_type) kKernelFileSystems[] = {
    PROC_SUPER_MAGIC,  SYSFS_MAGIC,    DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,     TRACEFS_MAGIC,  SECURITYFS_MAGIC,   SELINUX_MAGIC,      SMACK_MAGIC,
    BPF_FS_MAGIC,      PSTOREFS_MAGIC, EFIVARFS_MAGIC,     BINFMTFS_MAGIC,     NSFS_MAGIC,
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool ListsBefore(const std::string& a, const std::string& b) {
  return KeyedName(a) < KeyedName(b);
}

struct FolderListing::Handle {
  std::unique_ptr<DIR, DirCloser> dir;
};

FolderListing::FolderListing() = default;
FolderListing::~FolderListing() = default;

bool FolderListing::Open(const std::string& path) {
  return Adopt(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool FolderListing::OpenChild(const FolderListing& parent, const std::string& name) {
  return parent.handle_ && Adopt(::openat(::dirfd(parent.handle_->dir.get()), name.c_str(),
                                          O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool FolderListing::Adopt(int fd) {
  handle_.reset();
  if (fd < 0) {
    return false;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  handle_ = std::make_unique<Handle>(Handle{std::unique_ptr<DIR, DirCloser>(dir)});
  return TakeEntries();
}

bool FolderListing::TakeEntries() {
  DIR* dir = handle_->dir.get();
  struct stat info {};
  if (::fstat(::dirfd(dir), &info) != 0) {
    handle_.reset();
    return false;
  }
  identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};

  std::vector<KeyedName> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      found.emplace_back(entry->d_name);
    }
  }
  std::sort(found.begin(), found.end());
  names_.clear();
  names_.reserve(found.size());
  for (KeyedName& item : found) {
    names_.push_back(std::move(item.name));
  }
  next_ = 0;
  return true;
}

bool FolderListing::LiesOnKernelFileSystem() const {
  struct statfs info {};
  if (!handle_ || ::fstatfs(::dirfd(handle_->dir.get()), &info) != 0) {
    return false;
  }
  return std::find(std::begin(kKernelFileSystems), std::end(kKernelFileSystems), info.f_type) !=
         std::end(kKernelFileSystems);
}

bool FolderListing::Next(FolderItem& item) {
  if (!handle_ || next_ == names_.size()) {
    return false;
  }
  item.name = std::move(names_[next_++]);
  item.kind = FolderItemKind::Other;
  item.size = 0;
  struct stat info {};
  if (::fstatat(::dirfd(handle_->dir.get()), item.name.c_str(), &info, 0) == 0) {
    if (S_ISDIR(info.st_mode)) {
      item.kind = FolderItemKind::Folder;
    } else if (S_ISREG(info.st_mode)) {
      item.kind = FolderItemKind::File;
      item.size = static_cast<std::int64_t>(info.st_size);
    }
  }
  return true;
}

}  // namespace seedcraft::platform
