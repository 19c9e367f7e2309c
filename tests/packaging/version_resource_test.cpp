// Each Windows program's version resource, read back with the calls Explorer's file properties
// use: the fixed version numbers, both language blocks and their texts; and the windowed
// programs' manifest, whose identity names the same version.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "program_version.h"

namespace {

// One program under test. The path comes from a macro set outside this code; the name is the stem
// that the resource must repeat, bare as InternalName and with ".exe" as OriginalFilename.
struct ProgramCase {
  const char* path;
  const char* name;
  const wchar_t* russianDescription;
  const wchar_t* englishDescription;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgramCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.name; }

// Converts in two passes, the first only measuring. The length is passed explicitly, so no
// terminator is counted or written; an empty text measures 0 and gives an empty string.
std::wstring Wide(const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// A path of the build tree as Windows takes it; under Wine a Linux path is on drive Z:.
std::wstring WindowsPath(std::string path) {
  // "/build/a.exe" becomes "Z:\build\a.exe"; a path that starts otherwise only has its slashes
  // turned.
  if (path.starts_with('/')) path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return Wide(path);
}

// Both ways to fail, no size and no data, end in an empty vector, so the caller has a single thing
// to test.
std::vector<std::uint8_t> ReadVersionInfo(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  std::vector<std::uint8_t> data(size);
  if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) data.clear();
  return data;
}

// Looks up one string of one language block. The pointer that comes back leads into `info`, so the
// text is copied out; a missing string gives an empty one, which then fails the caller's
// comparison.
std::wstring QueryText(std::vector<std::uint8_t>& info, const std::wstring& block,
                       const wchar_t* name) {
  const std::wstring query = L"\\StringFileInfo\\" + block + L"\\" + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0) return {};
  return static_cast<const wchar_t*>(value);
}

// "2.0" -> {2, 0, 0, 0}: the four numbers of the fixed version.
std::vector<WORD> VersionNumbers(const std::string& version) {
  std::vector<WORD> numbers;
  std::size_t start = 0;
  while (start <= version.size()) {
    // After the last dot find() returns npos, and min() turns that into the end of the string. For
    // "2.0" the first round takes "2" and moves start to 2, the second takes "0" and moves start
    // to 4, past the size of 3, which ends the loop.
    const std::size_t dot = std::min(version.find('.', start), version.size());
    // A part that doesn't begin with a number, an empty one included, makes stoi throw, and the
    // test fails there.
    numbers.push_back(static_cast<WORD>(std::stoi(version.substr(start, dot - start))));
    start = dot + 1;
  }
  // Pads a short version with zeros, so that callers can index 0 to 3 whatever the length of the
  // version text.
  numbers.resize(4, 0);
  return numbers;
}

// The manifest a process takes as its own: resource 1 of type RT_MANIFEST (24).
std::string ReadManifest(const std::wstring& file) {
  // The file is mapped as data and its code isn't run. The unique_ptr unmaps it on every return
  // path; remove_pointer_t is needed because HMODULE is itself a pointer type.
  const std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module(
      LoadLibraryExW(file.c_str(), nullptr,
                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE),
      &FreeLibrary);
  if (!module) return {};
  HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  HGLOBAL loaded = found ? LoadResource(module.get(), found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  // The bytes live in the mapping, so they are copied before the module is released. Their count
  // comes from SizeofResource, as resource data need not end in a zero.
  return std::string(static_cast<const char*>(bytes), SizeofResource(module.get(), found));
}

class VersionResource : public ::testing::TestWithParam<ProgramCase> {};

// Goes from the fixed block to the translation list to the strings. ASSERT guards what later lines
// dereference or index; EXPECT lets the remaining fields be reported together.
TEST_P(VersionResource, NamesTheProductItsVersionAndTheProgramInBothLanguages) {
  const ProgramCase& program = GetParam();
  std::vector<std::uint8_t> info = ReadVersionInfo(WindowsPath(program.path));
  ASSERT_FALSE(info.empty()) << "no version resource, error " << GetLastError();

  void* value = nullptr;
  UINT length = 0;
  // The root block "\" is the VS_FIXEDFILEINFO. `fixed` refers into `info`, which must therefore
  // stay alive and unresized.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  const std::vector<WORD> numbers = VersionNumbers(seedcraft::kProductVersion);
  // Each version is four 16-bit numbers packed in two DWORDs, the most significant first: 2.0 is
  // 0x00020000 and 0. The file and the product must carry the same one.
  for (const auto& [high, low] : {std::pair{fixed.dwFileVersionMS, fixed.dwFileVersionLS},
                                  std::pair{fixed.dwProductVersionMS, fixed.dwProductVersionLS}}) {
    EXPECT_EQ(HIWORD(high), numbers[0]);
    EXPECT_EQ(LOWORD(high), numbers[1]);
    EXPECT_EQ(HIWORD(low), numbers[2]);
    EXPECT_EQ(LOWORD(low), numbers[3]);
  }
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

  // Russian first, the language of the programs, then English.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // Here the length is in bytes: two pairs of language and code page, one WORD each.
  ASSERT_EQ(length, 4 * sizeof(WORD));
  const auto* translations = static_cast<const WORD*>(value);
  EXPECT_EQ(translations[0], 0x0419);
  EXPECT_EQ(translations[1], 1200);
  EXPECT_EQ(translations[2], 0x0409);
  EXPECT_EQ(translations[3], 1200);

  // A block is named by its language and code page in hexadecimal: 041904b0 is 0x0419 with 0x04b0,
  // the 1200 checked above.
  for (const auto& [block, language, description] :
       {std::tuple{L"041904b0", "Russian", program.russianDescription},
        std::tuple{L"040904b0", "English", program.englishDescription}}) {
    SCOPED_TRACE(language);
    EXPECT_EQ(QueryText(info, block, L"ProductName"), L"Seedcraft");
    EXPECT_EQ(QueryText(info, block, L"ProductVersion"), Wide(seedcraft::kProductVersion));
    EXPECT_EQ(QueryText(info, block, L"FileVersion"), Wide(seedcraft::kProductVersion));
    EXPECT_EQ(QueryText(info, block, L"FileDescription"), description);
    EXPECT_EQ(QueryText(info, block, L"OriginalFilename"), Wide(program.name) + L".exe");
    EXPECT_EQ(QueryText(info, block, L"InternalName"), Wide(program.name));
  }
}

// Windres reads the manifest by name, unseen by the build tool: a program whose resources were
// not compiled again after a version bump would still name the old version here.
TEST(ProgramManifest, NamesTheVersionOfTheVersionResource) {
  // The manifest is searched as text, so the start of its assemblyIdentity element must match to
  // the letter, attribute order and spacing included.
  const std::vector<WORD> numbers = VersionNumbers(seedcraft::kProductVersion);
  std::string identity = R"(<assemblyIdentity type="win32" name="Seedcraft" version=")";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    identity += (i == 0 ? "" : ".") + std::to_string(numbers[i]);
  }
  identity += '"';
  for (const char* program : {SEEDCRAFT_CREATOR_PROGRAM, SEEDCRAFT_EDITOR_PROGRAM}) {
    SCOPED_TRACE(program);
    const std::string manifest = ReadManifest(WindowsPath(program));
    ASSERT_FALSE(manifest.empty()) << "no manifest, error " << GetLastError();
    EXPECT_NE(manifest.find(identity), std::string::npos) << manifest;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, VersionResource,
    ::testing::Values(ProgramCase{SEEDCRAFT_CREATOR_PROGRAM, "torrent_creator",
                                  L"Создание торрента", L"Torrent Creator"},
                      ProgramCase{SEEDCRAFT_EDITOR_PROGRAM, "torrent_editor",
                                  L"Редактирование торрента", L"Torrent Editor"},
                      ProgramCase{SEEDCRAFT_MAKE_PROGRAM, "torrent_make",
                                  L"Создание торрент-файла из командной строки",
                                  L"Creates a .torrent file from the command line"},
                      ProgramCase{SEEDCRAFT_DUMP_PROGRAM, "torrent_dump",
                                  L"Поля торрент-файла в JSON",
                                  L"Prints the fields of a .torrent file as JSON"}));

}  // namespace
