/*
 * Writes the integer and float literal texts that both targets share. An integer is its digit
 * string without leading zeros. A float starts from the shortest round-trip scientific text, which
 * is split into its significant digits and a decimal exponent. These are then laid out
 * positionally or in exponent form. FloatTexts puts a 64-slot direct-mapped memory in front of
 * that formatting.
 */
#include "codegen/shared/numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "compat/std_compat.hpp"

namespace tavro::codegen::shared {

void append_integer_literal(std::string& out, const ast::BigInteger& value) {
  std::string_view digits = value.digits;
  const auto first = digits.find_first_not_of('0');
  // Both all-zero digits and an empty digit string give "0".
  if (first == std::string_view::npos) {
    out += '0';
    return;
  }
  out += digits.substr(first);
}

std::string integer_literal_text(const ast::BigInteger& value) {
  std::string text;
  append_integer_literal(text, value);
  return text;
}

void append_float_literal(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "(1e999 - 1e999)";
    return;
  }
  // The sign is written before the infinity check so that minus infinity becomes "-1e999", and
  // -0.0 is traced to "-0.0".
  if (std::signbit(value)) out += '-';
  if (std::isinf(value)) {
    out += "1e999";
    return;
  }

  // Shortest round-trip digits in scientific form: "d[.ddd]e[+-]XX".
  char buffer[64];
  const auto result = compat::to_chars_scientific(buffer, buffer + sizeof buffer, std::fabs(value));
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const auto e_pos = scientific.find('e');
  // The significant digits, without the point.
  char digit_buffer[32];
  std::size_t count = 0;
  for (char c : scientific.substr(0, e_pos)) {
    if (c != '.') digit_buffer[count++] = c;
  }
  const std::string_view digits(digit_buffer, count);
  int exponent = 0;
  const char* exponent_text = scientific.data() + e_pos + 1;
  if (*exponent_text == '+') ++exponent_text;
  // from_chars for an int accepts '-' but not '+', so the '+' is skipped first. For "1.5e-05" this
  // leaves digits "15" and exponent -5.
  std::from_chars(exponent_text, scientific.data() + scientific.size(), exponent);

  if (exponent >= -4 && exponent <= 15) {
    if (exponent >= 0) {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      // For 1e3 the digits are "1" and whole is 4, giving "1000.0". For 12.5 ("1.25e+01") the
      // digits are "125" and whole is 2, giving "12.5".
      if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
        out += ".0";
      } else {
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
      }
    } else {
      out += "0.";
      // For 0.00015 ("1.5e-04") this writes "0.", three zeros, then "15".
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
    return;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += exponent < 0 ? "e-" : "e+";
  const int magnitude = std::abs(exponent);
  // The exponent is padded to two digits, so 1e16 gives "1e+16" and 1.5e-5 gives "1.5e-05".
  if (magnitude < 10) out += '0';
  char magnitude_text[8];
  out.append(magnitude_text,
             std::to_chars(magnitude_text, magnitude_text + sizeof magnitude_text, magnitude).ptr);
}

void FloatTexts::append(std::string& out, double value) {
  if (slots_.empty()) slots_.resize(std::size_t{1} << kBits);
  const auto bits = compat::bit_cast<std::uint64_t>(value);
  // Multiplying by this constant and keeping the top kBits bits spreads the value's bits over the
  // 64 slots.
  Slot& slot = slots_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> (64 - kBits))];
  // A fresh slot has zero bits, just like 0.0. The size test keeps such a slot from matching.
  if (slot.size != 0 && slot.bits == bits) {
    out.append(slot.text, slot.size);
    return;
  }
  const std::size_t start = out.size();
  append_float_literal(out, value);
  const std::size_t size = out.size() - start;
  // A text longer than the slot is written but not remembered, so it is formatted again on every
  // use.
  if (size <= sizeof slot.text) {
    slot.bits = bits;
    slot.size = static_cast<std::uint8_t>(size);
    out.copy(slot.text, size, start);
  }
}

std::string float_literal_text(double value) {
  std::string text;
  append_float_literal(text, value);
  return text;
}

}  // namespace tavro::codegen::shared
