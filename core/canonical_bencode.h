#pragma once

#include <string_view>

// The strict form of bencode that every reader accepts and that reads the same everywhere: type
// letters in lowercase, integers and length prefixes without a "+", leading zeros or "-0",
// dictionary keys in increasing byte order, each once. The lenient reader takes far more; bytes
// of a loaded file are written back only when they are in this form.
namespace seedcraft {

// Whether `bytes` is exactly one value in the strict form, with containers nested at most
// `levels` deep (the value itself counting as one).
bool IsCanonicalValue(std::string_view bytes, int levels);

// Whether `bytes` is a dictionary key (a string) followed by exactly one value as above.
bool IsCanonicalPair(std::string_view bytes, int levels);

}  // namespace seedcraft
