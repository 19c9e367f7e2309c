#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform/files.h"

namespace seedcraft {

// Collects the many small writes of a bencoded file into 4096-byte blocks, handed to a file,
// appended to a text in memory, or only counted. The first failure (a failed write, no memory to
// grow the text) sticks: later writes do nothing and ok() stays false, so a caller checks once at
// the end.
class BufferedOutput {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit BufferedOutput(platform::OutputFile& file) : file_(&file) {}
  // For bytes that are to be checked before they go anywhere.
  explicit BufferedOutput(std::string& memory) : memory_(&memory) {}
  // Keeps nothing: for the size that a layout would take, counted by the code that writes it.
  BufferedOutput() = default;
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  void Put(char byte);
  void Write(std::string_view bytes);
  void Write(const void* data, std::size_t size);
  // Hands the buffered bytes to the file; false when this or any earlier write failed.
  bool Flush();
  bool ok() const { return ok_; }
  // Every byte given so far, handed on or still buffered, failed writes included.
  std::int64_t size() const { return size_; }

 private:
  bool Hand(const char* bytes, std::size_t size);

  platform::OutputFile* file_ = nullptr;
  std::string* memory_ = nullptr;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;
  std::int64_t size_ = 0;
  bool ok_ = true;
};

}  // namespace seedcraft
