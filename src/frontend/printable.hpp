// Which characters are shown as themselves: in syntax messages, and in the string literals that
// the generators write.
#pragma once

namespace tavro::frontend {

// False when the character's Unicode general category is Cc, Cf, Cs, Co, Cn, Zl, Zp or Zs, the
// space U+0020 excepted (Python's str.isprintable(), from the table in unprintable_ranges.inc).
bool is_printable(char32_t code_point);

}  // namespace tavro::frontend
