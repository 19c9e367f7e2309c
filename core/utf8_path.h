#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace seedcraft {

// Paths are UTF-8 texts inside the programs; std::filesystem::path takes and gives a plain
// std::string in the ANSI code page on Windows, so every conversion goes through these.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace seedcraft
