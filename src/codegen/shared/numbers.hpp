// Number literal texts that both generators write. Python and JavaScript read the same decimal
// forms back as the same value, so one writer serves both targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::codegen::shared {

// The integer's decimal digits, without leading zeros and without any size limit ("0" for zero).
std::string integer_literal_text(const ast::BigInteger& value);
void append_integer_literal(std::string& out, const ast::BigInteger& value);

// The shortest decimal text that reads back as the same double, in the layout of Python's repr:
// positional with at least one digit after the point when the power of ten of the first
// significant digit lies in [-4, 15] ("1.0", "0.0001", "1000000000000000.0"), otherwise
// significant digits, "e", a sign and at least two exponent digits ("1e+16", "1.5e-05").
// Infinity has no literal in either target; it is written "1e999" (a literal both read as
// infinity, "-1e999" for minus infinity), and NaN as "(1e999 - 1e999)".
std::string float_literal_text(double value);
void append_float_literal(std::string& out, double value);

// append_float_literal with a memory of the values written lately. A program repeats a few float
// literals many times (0.0, 1.0, its prices and rates), and finding the shortest digits of a value
// costs some hundreds of instructions, where finding the value's text again costs a few dozen. The
// memory is direct-mapped by the value's bits: a value whose slot another holds is formatted again
// (and then takes the slot). It is made on first use, so a writer that meets no float costs nothing.
class FloatTexts {
 public:
  void append(std::string& out, double value);

 private:
  static constexpr int kBits = 6;
  struct Slot {
    std::uint64_t bits = 0;
    std::uint8_t size = 0;  // 0: empty (every text has at least one character)
    char text[23];
  };
  std::vector<Slot> slots_;
};

}  // namespace tavro::codegen::shared
