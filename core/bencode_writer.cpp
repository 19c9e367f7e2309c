/*
 * Formats bencode's numbers in small stack buffers and hands every piece to the output, which
 * remembers a failed write, so nothing is returned here.
 */
#include "core/bencode_writer.h"

#include <charconv>
#include <string>

namespace seedcraft {

void WriteBencodeInteger(BufferedOutput& out, std::int64_t value) {
  // The lowest 64-bit value takes 20 characters, so with both letters 22 of the 24 are used.
  char text[24];
  text[0] = 'i';
  const auto end = std::to_chars(text + 1, text + sizeof text - 1, value).ptr;
  *end = 'e';
  out.Write(text, static_cast<std::size_t>(end + 1 - text));
}

void WriteBencodeStringLength(BufferedOutput& out, std::size_t length) {
  char prefix[24];
  auto end = std::to_chars(prefix, prefix + sizeof prefix - 1, length).ptr;
  *end++ = ':';
  out.Write(prefix, static_cast<std::size_t>(end - prefix));
}

void WriteBencodeString(BufferedOutput& out, std::string_view utf8) {
  if (utf8.empty()) {
    return;
  }
  WriteBencodeStringLength(out, utf8.size());
  out.Write(utf8);
}

void WriteOptionalText(BufferedOutput& out, std::string_view key, std::string_view value) {
  // Tested before the key is written: a key without its value would break the pairing.
  if (!value.empty()) {
    WriteBencodeString(out, key);
    WriteBencodeString(out, value);
  }
}

}  // namespace seedcraft
