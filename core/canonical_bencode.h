#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The strict form of bencode that every reader accepts and that reads the same everywhere: type
// letters in lowercase, integers and length prefixes without a "+", leading zeros or "-0",
// dictionary keys in increasing byte order, each once. The lenient reader takes far more; bytes
// of a loaded file are written back only when they are in this form, except a loaded info
// dictionary, which is the torrent's identity and goes back as it stands wherever it is well
// formed: the grammar that the decoders of the field share (libtorrent's among them), which also
// takes leading zeros and keys in any order, a key even twice.
namespace seedcraft {

// The nesting that the decoders of the field take (libtorrent's limit), the value itself counting
// as one level.
inline constexpr int kDecoderLevels = 100;

// The size of the one well-formed value that `bytes` begins with, nested at most `levels` deep;
// 0 where it begins with none.
std::size_t WellFormedValueSize(std::string_view bytes, int levels);

// Whether `bytes` is exactly one value in the strict form, with containers nested at most
// `levels` deep (the value itself counting as one).
bool IsCanonicalValue(std::string_view bytes, int levels);

// Whether `bytes` is a dictionary key (a string) followed by exactly one value as above.
bool IsCanonicalPair(std::string_view bytes, int levels);

// Whether `bytes` is exactly one well-formed value, nested at most `levels` deep.
bool IsWellFormedValue(std::string_view bytes, int levels);

// One pair of a dictionary, as views into its bytes.
struct DictionaryPair {
  std::string_view key;    // the key's bytes, without their length prefix
  std::string_view value;  // the value's token
  std::string_view pair;   // the key's token and the value's
};

// The pairs of `dictionary`, in the order they stand, when it is exactly one well-formed
// dictionary nested at most `levels` deep; otherwise false.
bool ListDictionaryPairs(std::string_view dictionary, int levels,
                         std::vector<DictionaryPair>& pairs);

}  // namespace seedcraft
