#include "core/listing_order.h"

#include <algorithm>
#include <iterator>

#include "core/simple_uppercase_table.h"
#include "core/unicode_text.h"

namespace seedcraft {
namespace {

char16_t SimpleUppercase(char16_t unit) {
  if (unit < 0x80) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
  }
  const auto* found = std::lower_bound(
      std::begin(kSimpleUppercase), std::end(kSimpleUppercase), unit,
      [](const UppercasePair& pair, char16_t wanted) { return pair.unit < wanted; });
  return found != std::end(kSimpleUppercase) && found->unit == unit ? found->upper : unit;
}

}  // namespace

std::u16string ListingKey(std::string_view name) {
  std::u16string key = Utf8ToUtf16(name);
  // A surrogate has no mapping in the table, so characters beyond the first plane keep their
  // units, as in NTFS's table of one entry per unit.
  for (char16_t& unit : key) {
    unit = SimpleUppercase(unit);
  }
  return key;
}

bool ListsBefore(std::string_view a, std::string_view b) {
  return ListsBefore(ListingKey(a), a, ListingKey(b), b);
}

bool ListsBefore(std::u16string_view keyA, std::string_view a, std::u16string_view keyB,
                 std::string_view b) {
  return keyA != keyB ? keyA < keyB : a < b;
}

}  // namespace seedcraft
