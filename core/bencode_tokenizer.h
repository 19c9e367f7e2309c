#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The one reading of bencode's tokens in the core, under the loader's lenient walk, the checks of
// the well-formed and the strict form and the edits of kept bytes. The forms differ only in the
// rules below, each written once in the tokenizer.
namespace seedcraft {

enum class BencodeForm : std::uint8_t {
  // The loader's reading of a .torrent file: type letters in either case; an integer of 1 to 17
  // digits and minus signs in any order, worth the digits after at most one leading minus up to
  // the first other sign; a length prefix of 1 to 17 digits, its string followed by at least one
  // byte; a list or dictionary opened at the nesting limit is not entered, its letter read alone;
  // the end of the bytes closes every open container, except right after one opened, and an "e"
  // outside every container is the end of the walk.
  Lenient,
  // The grammar that the decoders of the field share (libtorrent's among them): lowercase type
  // letters; an integer of an optional minus and any number of digits; a length prefix of 1 to 18
  // digits (more would declare more bytes than any file holds); leading zeros taken. Nesting past
  // the limit, a token that runs past the end and an "e" outside every container are faults.
  WellFormed,
  // The well-formed grammar without leading zeros or "-0": the form that reads the same
  // everywhere.
  Canonical,
};

struct BencodeToken {
  enum class Type : std::uint8_t { Integer, String, List, Dictionary, End };
  Type type = Type::End;
  // Whether a list or dictionary opened a level: in the lenient form one at the limit does not.
  bool entered = false;
  std::size_t start = 0;     // the index of its first byte
  std::size_t end = 0;       // the index after its last byte; a container's after its letter
  std::int64_t integer = 0;  // an integer's value (an overlong well-formed one wraps)
  std::string_view text;     // a string's bytes, without their length prefix
};

// Pulls the tokens of `bytes` one at a time, tracking the containers open, so that a reader
// needs no rule of its own for a token's form, the nesting limit or the end of the bytes.
class BencodeTokenizer {
 public:
  // `levels`: the containers that may be open at once.
  BencodeTokenizer(std::string_view bytes, BencodeForm form, int levels)
      : bytes_(bytes), form_(form), levels_(levels) {}

  // Reads the token at the position. False where the form's rules find none there; the first
  // fault sticks.
  bool Next(BencodeToken& token);

  // Passes over the members of the container that `token`, the token last read, entered, so that
  // the value it began has been read whole; nothing to do for any other token.
  bool SkipMembers(const BencodeToken& token);

  std::size_t position() const { return next_; }
  bool AtEnd() const { return next_ == bytes_.size(); }

 private:
  char Letter(char byte) const;
  bool Integer(BencodeToken& token);
  bool String(BencodeToken& token);
  void Open(BencodeToken& token);
  bool Close();
  bool Fail();

  std::string_view bytes_;
  BencodeForm form_;
  int levels_;
  int depth_ = 0;  // containers open
  std::size_t next_ = 0;
  // In the lenient form, whether the end of the bytes would cut a token short: at the start and
  // right after a container opened.
  bool tokenDue_ = true;
  bool failed_ = false;
};

}  // namespace seedcraft
