#include "core/bencode_writer.h"

#include <charconv>
#include <string>

namespace seedcraft {
namespace {

// "i", the decimal value, "e", at `text`; returns the end.
char* FormatInteger(char (&text)[24], std::int64_t value) {
  text[0] = 'i';
  char* const end = std::to_chars(text + 1, text + sizeof text - 1, value).ptr;
  *end = 'e';
  return end + 1;
}

// The decimal length and ":" at `prefix`; returns the end.
char* FormatStringLength(char (&prefix)[24], std::size_t length) {
  char* const end = std::to_chars(prefix, prefix + sizeof prefix - 1, length).ptr;
  *end = ':';
  return end + 1;
}

}  // namespace

void WriteBencodeInteger(BufferedOutput& out, std::int64_t value) {
  char text[24];
  out.Write(text, static_cast<std::size_t>(FormatInteger(text, value) - text));
}

void WriteBencodeStringLength(BufferedOutput& out, std::size_t length) {
  char prefix[24];
  out.Write(prefix, static_cast<std::size_t>(FormatStringLength(prefix, length) - prefix));
}

std::int64_t BencodeIntegerSize(std::int64_t value) {
  char text[24];
  return FormatInteger(text, value) - text;
}

std::int64_t BencodeStringLengthSize(std::size_t length) {
  char prefix[24];
  return FormatStringLength(prefix, length) - prefix;
}

void WriteBencodeString(BufferedOutput& out, std::string_view utf8) {
  if (utf8.empty()) {
    return;
  }
  WriteBencodeStringLength(out, utf8.size());
  out.Write(utf8);
}

void WriteOptionalText(BufferedOutput& out, std::string_view key, std::string_view value) {
  if (!value.empty()) {
    WriteBencodeString(out, key);
    WriteBencodeString(out, value);
  }
}

}  // namespace seedcraft
