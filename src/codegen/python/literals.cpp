// Literal forms, exactly as Python's repr writes the value.
#include <algorithm>
#include <cstdio>
#include <variant>

#include "codegen/python/generator.hpp"
#include "codegen/shared/numbers.hpp"
#include "codegen/shared/text.hpp"

namespace tavro::codegen::python {
namespace {

// Writes a backslash, the prefix letter and the value in lowercase hex, zero-padded to `digits`;
// prefix 'x', value 7 and 2 digits give "\x07", and the longest form, "\U" with 8 digits, fits the
// buffer.
void append_hex_escape(std::string& out, char prefix, unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\%c%0*x", prefix, digits, value);
  out += buffer;
}

}  // namespace

void string_literal_text(std::string_view text, std::string& out) {
  // Printable ASCII stands for itself but for the quote and the backslash, so a text of nothing
  // else is written without decoding it.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
    // Single quotes unless the text holds a single quote and no double quote: it's becomes "it's",
    // while a text with both kinds keeps single quotes and escapes them.
    const bool single = text.find('\'') != std::string_view::npos;
    const bool twofold = text.find('"') != std::string_view::npos;
    const char quote = single && !twofold ? '"' : '\'';
    out += quote;
    // `plain` marks the start of the run not yet written; at a backslash or the chosen quote, the
    // run before it and a backslash are appended, and `plain` moves to that character so it opens
    // the next run.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\' && text[i] != quote) continue;
      out.append(text.substr(plain, i - plain));
      out += '\\';
      plain = i;
    }
    out.append(text.substr(plain));
    out += quote;
    return;
  }
  // Decoding gives whole code points, so each escape below covers one code point and not a single
  // byte of it.
  const std::u32string code_points = shared::decode_utf8(text);
  const bool has_single = code_points.find(U'\'') != std::u32string::npos;
  const bool has_double = code_points.find(U'"') != std::u32string::npos;
  const char32_t quote = has_single && !has_double ? U'"' : U'\'';
  out += static_cast<char>(quote);
  for (char32_t c : code_points) {
    if (c == U'\\' || c == quote) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == U'\t') {
      out += "\\t";
    } else if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\r') {
      out += "\\r";
    } else if (shared::is_printable(c)) {
      shared::append_utf8(out, c);
    } else if (c <= 0xFF) {
      append_hex_escape(out, 'x', c, 2);
    } else if (c <= 0xFFFF) {
      append_hex_escape(out, 'u', c, 4);
    } else {
      append_hex_escape(out, 'U', c, 8);
    }
  }
  out += static_cast<char>(quote);
}

void literal_text(const ast::LiteralValue& value, std::string& out) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out += "None";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, ast::BigInteger>) {
          shared::append_integer_literal(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
          shared::append_float_literal(out, v);
        } else {
          string_literal_text(v, out);
        }
      },
      value);
}

}  // namespace tavro::codegen::python
