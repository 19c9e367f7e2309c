#include "core/info_digest.h"

#include <new>
#include <system_error>

namespace seedcraft {
namespace {

// Below this a thread costs more than the hash it would take off the walk.
constexpr std::ptrdiff_t kBytesWorthAThread = std::ptrdiff_t{1} << 20;

}  // namespace

void InfoDigest::HashAhead(const std::uint8_t* end) {
  if (ahead_ != nullptr || end - start_ < kBytesWorthAThread) return;
  try {
    hasher_.emplace();
    if (!hasher_->ok()) return;
    Sha1Hasher& hasher = *hasher_;
    thread_ = std::jthread([&hasher, start = start_, end] {
      hasher.Update(start, static_cast<std::size_t>(end - start));
    });
    ahead_ = end;
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

Sha1Digest InfoDigest::Finish(const std::uint8_t* end) {
  if (thread_.joinable()) thread_.join();
  // A walk that failed inside the dictionary may end it before the bytes hashed ahead.
  if (ahead_ == nullptr || end < ahead_) {
    return Sha1(start_, static_cast<std::size_t>(end - start_));
  }
  hasher_->Update(ahead_, static_cast<std::size_t>(end - ahead_));
  return hasher_->Finish();
}

}  // namespace seedcraft
