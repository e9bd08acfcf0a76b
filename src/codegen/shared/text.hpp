// Text helpers that both generators use when they write string literals.
#pragma once

#include <string>
#include <string_view>

namespace tavro::codegen::shared {

// The code points of a UTF-8 text. Encoded surrogates (which a "\ud800" escape produces) decode
// to their code point; a byte that starts no valid sequence decodes to itself (U+0080..U+00FF),
// so no input is rejected.
std::u32string decode_utf8(std::string_view text);

// Appends the UTF-8 encoding of `code_point` to `out`.
void append_utf8(std::string& out, char32_t code_point);

// False when the character's Unicode general category is Cc, Cf, Cs, Co, Cn, Zl, Zp or Zs, the
// space U+0020 excepted; such characters are escaped in generated string literals.
bool is_printable(char32_t code_point);

}  // namespace tavro::codegen::shared
