#include "core/listing_order.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wctype.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/torrent_loader.h"
#include "core/unicode_text.h"
#include "tests/support/temp_dir.h"

extern char** environ;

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

// Runs torrent_make on `content` with `environment` as its whole environment; the file order
// and the info hash of what it made.
std::pair<std::vector<std::string>, std::string> MakeFolderTorrent(
    const std::string& content, const std::string& output,
    const std::vector<std::string>& environment) {
  const std::string tool = SEEDCRAFT_TORRENT_MAKE;
  std::vector<std::string> arguments = {tool, "--folder", content, output};
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& variable : variables) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  pid_t child = 0;
  EXPECT_EQ(::posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  TorrentInfo record;
  EXPECT_TRUE(LoadTorrent(output, record));
  std::vector<std::string> files;
  for (const TorrentFile& file : record.info.files) {
    files.push_back(file.path.front());
  }
  return {files, record.infoHash};
}

// Without any locale installed (LOCPATH leads nowhere), the names that only a Unicode mapping
// orders rightly (é before Ê, ё before я) still come in NTFS order, and the info hash stays.
TEST(ListingOrder, AFolderTorrentDoesNotDependOnAnInstalledLocale) {
  TempDir dir;
  for (const char* name : {"\u044f", "\u0451", "\u00ca", "\u00e9", "Z", "_x", "a", "B"}) {
    dir.WriteFile(std::string("c/") + name, name);
  }
  const std::string noLocales = dir.MakeFolder("no-locales");
  const auto withLocale =
      MakeFolderTorrent(dir.Path("c"), dir.Path("with.torrent"), {"LC_ALL=C.UTF-8"});
  const auto without = MakeFolderTorrent(dir.Path("c"), dir.Path("without.torrent"),
                                         {"LC_ALL=C.UTF-8", "LOCPATH=" + noLocales});
  const std::vector<std::string> found = {"\u044f", "\u0451", "\u00ca", "\u00e9",
                                          "_x",     "Z",      "B",      "a"};
  EXPECT_EQ(withLocale.first, found);
  EXPECT_EQ(without.first, found);
  EXPECT_EQ(without.second, withLocale.second);
}

}  // namespace
}  // namespace seedcraft
