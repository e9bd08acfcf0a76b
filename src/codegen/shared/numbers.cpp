#include "codegen/shared/numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tavro::codegen::shared {

std::string integer_literal_text(const ast::BigInteger& value) {
  std::string_view digits = value.digits;
  const auto first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return std::string(digits.substr(first));
}

std::string float_literal_text(double value) {
  if (std::isnan(value)) return "(1e999 - 1e999)";
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return text + "1e999";

  // Shortest round-trip digits in scientific form: "d[.ddd]e[+-]XX".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const auto e_pos = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e_pos)) {
    if (c != '.') digits += c;
  }
  const int exponent = std::atoi(std::string(scientific.substr(e_pos + 1)).c_str());

  if (exponent >= -4 && exponent <= 15) {
    if (exponent >= 0) {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        text += digits + std::string(whole - digits.size(), '0') + ".0";
      } else {
        text += digits.substr(0, whole) + "." + digits.substr(whole);
      }
    } else {
      text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  const std::string magnitude = std::to_string(std::abs(exponent));
  if (magnitude.size() < 2) text += "0";
  return text + magnitude;
}

}  // namespace tavro::codegen::shared
