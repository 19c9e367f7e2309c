/*
 * Owns one handle and passes it on by moves alone: a move leaves INVALID_HANDLE_VALUE in the
 * source, whose destructor then closes nothing.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace seedcraft::platform {

// A kernel handle closed with its owner; INVALID_HANDLE_VALUE stands for none.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    // Without this test a self-move would close the handle and end up holding none.
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset() {
    // The member is cleared before CloseHandle runs, so a second reset, or the destructor after
    // one, closes nothing.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace seedcraft::platform
