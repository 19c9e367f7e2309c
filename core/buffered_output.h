#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/platform/files.h"

namespace seedcraft {

// Collects the many small writes of a bencoded file into 4096-byte blocks. The first failure
// sticks: later writes do nothing and ok() stays false, so a caller checks once at the end.
class BufferedOutput {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit BufferedOutput(platform::OutputFile& file) : file_(file) {}
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  void Put(char byte);
  void Write(std::string_view bytes);
  void Write(const void* data, std::size_t size);
  // Hands the buffered bytes to the file; false when this or any earlier write failed.
  bool Flush();
  bool ok() const { return ok_; }

 private:
  platform::OutputFile& file_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;
  bool ok_ = true;
};

}  // namespace seedcraft
