/*
 * Gathers small writes in one block and passes it on when the next bytes do not fit; Put and Write
 * share Flush for this, and a refusal by Hand clears ok_ for good.
 */
#include "core/buffered_output.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace seedcraft {

void BufferedOutput::Put(char byte) {
  ++size_;
  if (used_ == buffer_.size()) {
    Flush();
  }
  buffer_[used_++] = byte;
}

void BufferedOutput::Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

void BufferedOutput::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  size_ += static_cast<std::int64_t>(size);
  if (size >= buffer_.size()) {
    // A large block goes straight to the file after what is already buffered.
    Flush();
    if (ok_ && !Hand(bytes, size)) {
      ok_ = false;
    }
    return;
  }
  // With 4000 bytes buffered, 96 more still fit and 97 flush first; used_ never exceeds the block,
  // so the subtraction cannot wrap.
  if (size > buffer_.size() - used_) {
    Flush();
  }
  std::memcpy(buffer_.data() + used_, bytes, size);
  used_ += size;
}

bool BufferedOutput::Flush() {
  if (ok_ && used_ > 0 && !Hand(buffer_.data(), used_)) {
    ok_ = false;
  }
  // Emptied after a failure too, so that later writes still find room to copy into.
  used_ = 0;
  return ok_;
}

bool BufferedOutput::Hand(const char* bytes, std::size_t size) {
  if (file_ != nullptr) {
    return file_->Write(bytes, size);
  }
  if (memory_ == nullptr) {
    return true;
  }
  try {
    memory_->append(bytes, size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace seedcraft
