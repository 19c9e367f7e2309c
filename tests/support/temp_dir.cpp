/*
 * Gives a test its own folder on disk, with helpers that fill it and read files back, and deletes
 * it when the object goes. Relative paths come in with "/" and pass through NativePath() and a
 * UTF-8 conversion before they touch the file system. Making the folder may throw, while removing
 * it ignores errors.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "core/platform/files.h"
#include "core/platform/path.h"
#include "core/utf8_path.h"

namespace seedcraft::testing {
namespace {

std::filesystem::path CreateUniqueFolder(const std::filesystem::path& base) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(std::random_device{}());
  // sizeof counts the closing zero: 36 characters make 37, and 37 - 2 = 35 is the index of the
  // last one, "9".
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "seedcraft-test-";
    for (int i = 0; i < 8; ++i) name += kAlphabet[pick(random)];
    std::error_code error;
    // True only if this call made the folder, so two processes that draw the same name cannot
    // share it. Errors such as a missing base also lead to the next attempt, and to the exception
    // after 100.
    if (std::filesystem::create_directory(base / name, error)) {
      return base / name;
    }
  }
  throw std::runtime_error("no fresh temporary folder could be made");
}

}  // namespace

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) : path_(CreateUniqueFolder(base)) {}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable so that removal succeeds.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Links are left out because permissions() follows them and would change a folder outside this
    // one. The change comes before the iterator advances, as advancing is what opens the folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Path(std::string_view relative) const {
  // Appending an empty path would leave a separator at the end, so the folder itself is returned
  // as it is.
  return Utf8FromPath(relative.empty() ? path_ : path_ / PathFromUtf8(NativePath(relative)));
}

std::string TempDir::WriteFile(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path file = path_ / PathFromUtf8(NativePath(relative));
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps line ends as given; an existing file is replaced. The stream closes on
  // return, so the caller can read the file at once.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return Utf8FromPath(file);
}

std::string TempDir::MakeFolder(std::string_view relative) const {
  const std::filesystem::path folder = path_ / PathFromUtf8(NativePath(relative));
  std::filesystem::create_directories(folder);
  return Utf8FromPath(folder);
}

std::string NativePath(std::string_view relative) {
  std::string path(relative);
  std::replace(path.begin(), path.end(), '/', platform::kPathSeparator);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace seedcraft::testing
