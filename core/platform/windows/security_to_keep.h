#pragma once

#include <windows.h>

#include <cstdint>

namespace seedcraft::platform {

// What a replace must give the new file so that the old one's security is not lost.
enum class SecurityToKeep : std::uint8_t {
  Nothing,     // the volume keeps no security (FAT, exFAT): any new file is as the old one was
  AccessList,  // the new file, already of the old one's owner, takes the old access list
  Unkeepable,  // the old owner cannot be given to the new file, or the old security cannot be
               // read: the old file is to be written where it is
};

// What was found out about the old file and its volume.
struct FoundSecurity {
  bool volumeAnswered = false;  // GetVolumeInformation gave the volume's flags
  DWORD volumeFlags = 0;
  bool read = false;       // the old file's owner and access list could be read
  bool hasOwner = false;   // the old file names an owner
  bool sameOwner = false;  // the new file's owner is the old one's
};

// A volume that does not answer is taken to keep security, as every one of Windows's own does.
constexpr SecurityToKeep SecurityToKeepFor(const FoundSecurity& found) {
  if (found.volumeAnswered && (found.volumeFlags & FILE_PERSISTENT_ACLS) == 0) {
    return SecurityToKeep::Nothing;
  }
  return found.read && found.hasOwner && found.sameOwner ? SecurityToKeep::AccessList
                                                         : SecurityToKeep::Unkeepable;
}

}  // namespace seedcraft::platform
