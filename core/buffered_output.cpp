#include "core/buffered_output.h"

#include <cstring>

namespace seedcraft {

void BufferedOutput::Put(char byte) {
  if (used_ == buffer_.size()) {
    Flush();
  }
  buffer_[used_++] = byte;
}

void BufferedOutput::Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

void BufferedOutput::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  if (size >= buffer_.size()) {
    // A large block goes straight to the file after what is already buffered.
    Flush();
    if (ok_ && !file_.Write(bytes, size)) {
      ok_ = false;
    }
    return;
  }
  if (size > buffer_.size() - used_) {
    Flush();
  }
  std::memcpy(buffer_.data() + used_, bytes, size);
  used_ += size;
}

bool BufferedOutput::Flush() {
  if (ok_ && used_ > 0 && !file_.Write(buffer_.data(), used_)) {
    ok_ = false;
  }
  used_ = 0;
  return ok_;
}

}  // namespace seedcraft
