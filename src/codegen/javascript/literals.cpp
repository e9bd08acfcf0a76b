// Literals: null, booleans, numbers (the same digits as the Python generator writes) and
// double-quoted string literals that denote exactly the literal's text.
#include <algorithm>
#include <variant>

#include "codegen/javascript/generator.hpp"
#include "codegen/shared/numbers.hpp"
#include "codegen/shared/text.hpp"

namespace tavro::codegen::javascript {

namespace {

void append_hex(std::string& out, char32_t value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

void append_string_literal(std::string& out, std::string_view text) {
  out += '"';
  // Printable ASCII other than the quote and the backslash stands for itself, so a text of
  // nothing else is written as it is, without decoding it.
  const auto plain = [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; };
  if (std::all_of(text.begin(), text.end(), plain)) {
    out += text;
    out += '"';
    return;
  }
  for (char32_t c : shared::decode_utf8(text)) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      append_hex(out, c, 2);
    } else if (c < 0x80 || shared::is_printable(c)) {
      shared::append_utf8(out, c);
    } else if (c <= 0xFF) {
      out += "\\x";
      append_hex(out, c, 2);
    } else if (c <= 0xFFFF) {
      out += "\\u";
      append_hex(out, c, 4);
    } else {
      // JavaScript strings are UTF-16: a character above U+FFFF is its surrogate pair.
      const char32_t offset = c - 0x10000;
      out += "\\u";
      append_hex(out, 0xD800 + (offset >> 10), 4);
      out += "\\u";
      append_hex(out, 0xDC00 + (offset & 0x3FF), 4);
    }
  }
  out += '"';
}

std::string js_string_literal(std::string_view text) {
  std::string out;
  append_string_literal(out, text);
  return out;
}

void append_literal(std::string& out, const ast::LiteralValue& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    out += "null";
  } else if (const bool* flag = std::get_if<bool>(&value)) {
    out += *flag ? "true" : "false";
  } else if (const auto* integer = std::get_if<ast::BigInteger>(&value)) {
    shared::append_integer_literal(out, *integer);
  } else if (const double* number = std::get_if<double>(&value)) {
    shared::append_float_literal(out, *number);
  } else {
    append_string_literal(out, std::get<ast::Text>(value));
  }
}

}  // namespace tavro::codegen::javascript
