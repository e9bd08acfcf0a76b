// Literal texts checked against the machine's python3: string literals must be exactly what
// Python's repr writes for the same text, over a broad set of characters, and float literals the
// shortest round-trip form that repr writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "codegen/python/transpiler.hpp"
#include "codegen/shared/numbers.hpp"
#include "codegen/shared/text.hpp"
#include "python_run.hpp"
#include "trees.hpp"

namespace py = tavro::codegen::python;
using tavro::testing::run_python_text;
using tavro::testing::Trees;

namespace {

// Lists of code points as Python source: [104, 105].
std::string code_point_list(const std::u32string& text) {
  std::string out = "[";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(static_cast<unsigned long>(text[i]));
  }
  return out + "]";
}

}  // namespace

// Each case is one string value. The Python program checks that our literal denotes that value
// (compared code point by code point) and that repr of the value is our literal's own text
// (also given as code points, so the check does not rely on our escaping).
TEST(PythonLiterals, StringsAreWrittenAsPythonReprWritesThem) {
  std::vector<std::u32string> cases = {
      U"",
      U"plain",
      U"it's",
      U"say \"hi\"",
      U"both ' and \"",
      U"back\\slash",
      U"\t\n\r",
      U"\x01\x1f\x7f",
      U"caf\u00e9 \u65e5\u672c \U0001F600",
      U"\u00a0\u00ad\u200b\u2028\u2029\ufeff",
      U"\u0378\U000E0001\U000F0000\U0010FFFF\uE000",
      U"\u3000 \u1680",
      U"\u0300\u0345 \u0e31",
  };
  // Every code point below U+0800, and a sample of the rest (surrogates included: "\ud800"
  // denotes a lone surrogate, which a Tavro string can hold).
  std::u32string low;
  for (char32_t c = 0; c < 0x800; ++c) low += c;
  cases.push_back(low);
  std::u32string sample;
  for (char32_t c = 0x800; c < 0x110000; c += 97) sample += c;
  sample += U'\xd800';
  sample += U'\xdfff';
  cases.push_back(sample);

  Trees t;
  std::string program;
  for (const std::u32string& value : cases) {
    std::string bytes;
    for (char32_t c : value) tavro::codegen::shared::append_utf8(bytes, c);
    const std::string literal = py::transpile(t.text(bytes));
    program += "v = " + literal + "\n";
    program += "print([ord(c) for c in v] == " + code_point_list(value) + ", [ord(c) for c in repr(v)] == " +
               code_point_list(tavro::codegen::shared::decode_utf8(literal)) + ")\n";
  }
  const auto run = run_python_text(program);
  EXPECT_EQ(run.err, "");
  std::string expected;
  for (std::size_t i = 0; i < cases.size(); ++i) expected += "True True\n";
  EXPECT_EQ(run.out, expected);
}

TEST(PythonLiterals, FloatsAreTheShortestRoundTripTextThatReprWrites) {
  std::vector<double> values = {0.0,
                                1.0,
                                2.0,
                                0.1,
                                0.0001,
                                0.00001,
                                1e15,
                                1e16,
                                1.5e16,
                                1.2345e-05,
                                123.456,
                                5e-324,
                                1.7976931348623157e308,
                                9999999999999998.0};
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(std::fabs(value));
  }
  Trees t;
  std::ostringstream program;
  program << "bad = []\n";
  for (double value : values) {
    char hex[64];
    std::snprintf(hex, sizeof hex, "%a", value);
    program << "if repr(float.fromhex('" << hex << "')) != '" << py::transpile(t.literal(value))
            << "': bad.append('" << hex << "')\n";
  }
  program << "print(bad)\n";
  const auto run = run_python_text(program.str());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "[]\n");
}

// One text writes many float literals, and repeats them: each is written as the formatter writes
// it alone, whether the generator formats it or finds its text again, including after another
// value has taken its place among the remembered ones (the values outnumber the places).
TEST(PythonLiterals, RepeatedFloatsAreWrittenAsWhenAlone) {
  std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 1e16, 1.5e-05, 5e-324, -2.5, std::nan(""), -HUGE_VAL};
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 100; ++i) values.push_back(static_cast<double>(random() % 100000) / 64.0);
  Trees t;
  std::vector<tavro::ast::Node*> args;
  std::string expected = "print(";
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double value = values[round == 1 ? values.size() - 1 - i : i];
      if (!args.empty()) expected += ", ";
      args.push_back(t.literal(value));
      expected += tavro::codegen::shared::float_literal_text(value);
    }
  }
  EXPECT_EQ(py::transpile(t.call("print", args)), expected + ")");
}

// A float too large for a double has no literal in Python; it is written so that Python reads
// infinity. Integers keep every digit and lose leading zeros.
TEST(PythonLiterals, InfinityAndLongIntegers) {
  Trees t;
  const std::string big = std::string(400, '9');
  const auto* call = t.call("print", {t.literal(HUGE_VAL), t.integer("000" + big), t.integer("0000")});
  EXPECT_EQ(py::transpile(call), "print(1e999, " + big + ", 0)");
  const auto run = run_python_text(py::transpile(call));
  EXPECT_EQ(run.out, "inf " + big + " 0\n");
}
