// Number literal texts that both generators write. Python and JavaScript read the same decimal
// forms back as the same value, so one writer serves both targets.
#pragma once

#include <string>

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

}  // namespace tavro::codegen::shared
