#include "core/listing_order.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wctype.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/torrent_loader.h"
#include "core/unicode_text.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using testing::ReadFile;
using testing::TempDir;

// The listing order was once taken from glibc's towupper_l in C.UTF-8; the core's own table must
// give every character of the first plane the same upper case, or folder torrents made before
// and after would differ in their info hash.
TEST(ListingOrder, TheTableUpperCasesAsGlibcDoesInCUtf8) {
  struct LocaleDeleter {
    void operator()(locale_t locale) const { ::freelocale(locale); }
  };
  const std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter> locale(
      ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr)));
  if (locale == nullptr) {
    GTEST_SKIP() << "the C.UTF-8 locale is not installed here";
  }
  int differences = 0;
  for (char32_t point = 0; point < 0x10000; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) {
      continue;
    }
    std::string name;
    AppendUtf8(name, point);
    const wint_t upper = ::towupper_l(static_cast<wint_t>(point), locale.get());
    const auto expected = static_cast<char16_t>(upper <= 0xFFFF ? upper : point);
    if (ListingKey(name) != std::u16string(1, expected) && ++differences <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(point);
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(ListingOrder, TheTableInTheTreeIsWhatTheGeneratorMakes) {
  const std::string data = "/usr/share/unicode/UnicodeData.txt";
  if (ReadFile(data).empty()) {
    GTEST_SKIP() << data << " is missing (Debian package unicode-data)";
  }
  TempDir dir;
  const std::string generated = dir.Path("table.h");
  const std::string command = "python3 " SEEDCRAFT_SOURCE_DIR
                              "/tools/generate_simple_uppercase.py " +
                              data + " > " + generated;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(ReadFile(generated) ==
              ReadFile(SEEDCRAFT_SOURCE_DIR "/core/simple_uppercase_table.h"));
}

constexpr int kCannotHide = 90;  // exit status of a child that could not hide the locales

// Hides every installed locale from this process and its children: an empty folder is mounted
// over the system's locale folder in a mount namespace of their own.
bool HideLocales(const std::string& emptyFolder) {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount(emptyFolder.c_str(), "/usr/lib/locale", nullptr, MS_BIND, nullptr) == 0 &&
         ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr)) == nullptr;
}

struct Made {
  bool ran = false;
  std::vector<std::string> files;
  std::string infoHash;
};

// Runs torrent_make on `content` under C.UTF-8, with the locales hidden when `emptyFolder` is
// given; the file order and the info hash of what it made.
Made MakeFolderTorrent(const std::string& content, const std::string& output,
                       const std::string& emptyFolder = "") {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!emptyFolder.empty() && !HideLocales(emptyFolder)) {
      ::_exit(kCannotHide);
    }
    char* argv[] = {const_cast<char*>(SEEDCRAFT_TORRENT_MAKE), const_cast<char*>("--folder"),
                    const_cast<char*>(content.c_str()), const_cast<char*>(output.c_str()), nullptr};
    char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
    ::execve(SEEDCRAFT_TORRENT_MAKE, argv, envp);
    ::_exit(127);
  }
  Made made;
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotHide) {
    return made;
  }
  made.ran = true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  TorrentInfo record;
  EXPECT_TRUE(LoadTorrent(output, record));
  for (const TorrentFile& file : record.info.files) {
    made.files.push_back(file.path.front());
  }
  made.infoHash = record.infoHash;
  return made;
}

// With no locale installed at all, the names that only a Unicode mapping orders rightly (é
// before Ê, ё before я) still come in NTFS order, and the info hash stays the same.
TEST(ListingOrder, AFolderTorrentDoesNotDependOnAnInstalledLocale) {
  TempDir dir;
  for (const char* name : {"\u044f", "\u0451", "\u00ca", "\u00e9", "Z", "_x", "a", "B"}) {
    dir.WriteFile(std::string("c/") + name, name);
  }
  const Made without =
      MakeFolderTorrent(dir.Path("c"), dir.Path("without.torrent"), dir.MakeFolder("empty"));
  if (!without.ran) {
    GTEST_SKIP() << "cannot hide the installed locales here (needs a mount namespace)";
  }
  const Made with = MakeFolderTorrent(dir.Path("c"), dir.Path("with.torrent"));
  const std::vector<std::string> listed = {"\u044f", "\u0451", "\u00ca", "\u00e9",
                                           "_x",     "Z",      "B",      "a"};
  EXPECT_EQ(without.files, listed);
  EXPECT_EQ(with.files, listed);
  EXPECT_EQ(without.infoHash, with.infoHash);
}

}  // namespace
}  // namespace seedcraft
