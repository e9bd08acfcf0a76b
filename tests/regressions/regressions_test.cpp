// Hostile input for `tavro compile`: the inputs the fuzzer once broke the tool with (cases/), and
// generated input of every kind that stresses the front end (deep nesting, huge literals, long
// lines, bad bytes). Each one, for both targets, must end the tool with a defined outcome:
// success, or status 1 with one of the tool's own messages. A crash, a sanitizer report (in the
// sanitized build), an internal error or a hang (the test's time limit) is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/tool.hpp"

namespace fs = std::filesystem;
using tavro::testing::run_tavro;
using tavro::testing::TempDir;
using tavro::testing::ToolResult;

namespace {

// The beginnings of every message the tool ends a failed compilation with: the four handled kinds,
// and the detailed report of the two failures it reports only in detail.
const std::vector<std::string> kDefinedFailures = {
    "Syntax error:\n",
    "Semantic error: ",
    "Argument error: ",
    "File error: ",
    "=== Failure report ===\nKind: code generation error",
    "=== Failure report ===\nKind: file access error",
};

bool is_defined_failure(const ToolResult& result) {
  if (result.status != 1) return false;
  return std::any_of(kDefinedFailures.begin(), kDefinedFailures.end(),
                     [&](const std::string& start) { return result.err.rfind(start, 0) == 0; });
}

enum class Expect { kAnyDefinedOutcome, kSuccess };

// Compiles `file` for both targets from an empty working directory (so that imports find nothing
// by accident) and checks the outcome.
void expect_defined_outcome(const fs::path& file, Expect expect = Expect::kAnyDefinedOutcome) {
  for (const char* target : {"python", "js"}) {
    SCOPED_TRACE(std::string("--target ") + target);
    TempDir cwd;
    tavro::testing::RunOptions options;
    options.cwd = cwd.path();
    const ToolResult result = run_tavro({"compile", file.string(), "--target", target}, options);
    const std::string err_head = result.err.substr(0, 2000);
    if (expect == Expect::kSuccess) {
      EXPECT_EQ(result.status, 0) << err_head;
      EXPECT_EQ(result.out, "\nNo output file was generated.\n");
      continue;
    }
    if (result.status == 0) {
      EXPECT_EQ(result.out, "\nNo output file was generated.\n");
    } else {
      EXPECT_TRUE(is_defined_failure(result)) << "status " << result.status << "\n" << err_head;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Minimised inputs from fuzzing: every file in cases/ (binary content allowed).

std::vector<std::string> case_files() {
  std::vector<std::string> names;
  const fs::path dir = fs::path(TAVRO_TESTS_DIR) / "regressions" / "cases";
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name[0] != '.') names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FuzzFinding : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzFinding, EndsWithADefinedOutcome) {
  expect_defined_outcome(fs::path(TAVRO_TESTS_DIR) / "regressions" / "cases" / GetParam());
}

std::string test_name(const std::string& file) {
  std::string name;
  for (char c : file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FuzzFinding, ::testing::ValuesIn(case_files()),
                         [](const auto& info) { return test_name(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzFinding);

// ---------------------------------------------------------------------------------------------
// Generated hostile input.

std::string repeat(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string in_main(const std::string& body) { return "func main() {\n" + body + "\n}\n"; }

// Nesting far beyond any reasonable depth: the tool must refuse it with a message, not overflow
// its stack; the same shapes at a moderate depth must still work.
constexpr int kDeep = 100000;

struct Hostile {
  std::string name;
  std::string text;
  Expect expect = Expect::kAnyDefinedOutcome;
  friend void PrintTo(const Hostile& input, std::ostream* out) { *out << input.name; }
};

std::vector<Hostile> hostile_inputs() {
  const int n = kDeep;
  std::vector<Hostile> cases = {
      {"Parentheses", "let x = " + repeat("(", n) + "1" + repeat(")", n) + ";"},
      {"UnclosedParentheses", "let x = " + repeat("(", n)},
      {"UnaryMinus", "let x = " + repeat("-", n) + "1;"},
      {"UnaryBang", "let x = " + repeat("!", n) + "true;"},
      {"UnaryNot", "let x = " + repeat("not ", n) + "true;"},
      {"IfBlocks", in_main(repeat("if (true) { ", n) + repeat("} ", n))},
      {"WhileBlocks", in_main(repeat("while (false) { ", n) + repeat("} ", n))},
      {"UnclosedBlocks", in_main(repeat("if (true) { ", n))},
      {"ListLiterals", "let x = " + repeat("[", n) + repeat("]", n) + ";"},
      {"DictLiterals", "let x = " + repeat("{\"k\": ", n) + "1" + repeat("}", n) + ";"},
      {"TernaryChain", "let x = " + repeat("true ? 1 : ", n) + "0;"},
      {"AdditionChain", "let x = 1" + repeat(" + 1", n) + ";"},
      {"NullCoalescingChain", "let x = null" + repeat(" ?? null", n) + ";"},
      {"MemberChain", in_main("let x = 1;\nprint(x" + repeat(".a", n) + ");")},
      {"CallChain", "func f(): int { return 1; }\nlet x = f()" + repeat("()", n) + ";"},
      {"IndexChain", "let xs: list<int> = [1];\nlet x = xs" + repeat("[0]", n) + ";"},
      {"NestedCallArguments", "let x = " + repeat("abs(", n) + "1" + repeat(")", n) + ";"},
      {"ElseIfChain", in_main("let a = 1;\nif (a == 0) { }" + repeat(" else if (a == 1) { }", n) + " else { }"),
       Expect::kSuccess},
      {"ManyStatements", in_main(repeat("print(1);\n", n)), Expect::kSuccess},
      {"ManyFieldsReadingEarlierOnes", [] {
         std::string fields = "class C {\n    let f0: int = 1;\n";
         for (int i = 1; i < 20000; ++i)
           fields += "    let f" + std::to_string(i) + ": int = f" + std::to_string(i - 1) + " + 1;\n";
         return fields + "}\n";
       }(), Expect::kSuccess},
      {"LongInheritanceChainWithoutConstructors", [] {
         std::string classes = "class C0 {\n    let x0: int = 0;\n}\n";
         for (int i = 1; i < 20000; ++i) {
           const std::string n = std::to_string(i), base = std::to_string(i - 1);
           classes += "class C" + n + " extends C" + base + " {\n    let x" + n + ": int = x" + base +
                      " + x0;\n}\n";
         }
         return classes + "print(C19999().x19999);\n";
       }(), Expect::kSuccess},
      {"ManySyntaxErrors", repeat("let = ;\n", 1000)},
      {"HugeInteger", "let x: int = " + repeat("9", 200000) + ";\nprint(x);", Expect::kSuccess},
      {"HugeIntegerLeadingZeros", "let x: int = " + repeat("0", 200000) + "7;", Expect::kSuccess},
      {"HugeFloat", "let x: float = " + repeat("9", 5000) + ".5;"},
      {"TinyFloat", "let x: float = 0." + repeat("0", 5000) + "1;"},
      {"LongFloatFraction", "let x: float = 1." + repeat("3", 200000) + ";", Expect::kSuccess},
      {"LongLineString", "let s = \"" + repeat("abc ", 250000) + "\";\nprint(s);", Expect::kSuccess},
      {"LongLineOfStatements", repeat("let v = 1; ", 20000)},
      {"LongIdentifier", "let " + repeat("a", 200000) + " = 1;", Expect::kSuccess},
      {"LongComment", "// " + repeat("x", 500000) + "\nlet a = 1;", Expect::kSuccess},
      {"UnterminatedBlockComment", "let a = 1;\n/* " + repeat("x", 100000)},
      {"ManyInterpolations", "let a = 1;\nlet s = \"" + repeat("${a}", 20000) + "\";"},
      {"InterpolationBraces", "let s = \"" + repeat("${", 20000) + repeat("}", 20000) + "\";"},
      {"InterpolationOfNestedParentheses",
       "let s = \"${" + repeat("(", n) + "1" + repeat(")", n) + "}\";"},
      {"EveryValidEscape",
       "let s = \"\\\\ \\' \\\" \\a \\b \\f \\n \\r \\t \\v \\0 \\7 \\77 \\777 \\x41 \\xff \\u00e9 "
       "\\ud800 \\uffff \\U0001F600 \\U0010FFFF \\d \\$ \\x24{1} \\44\\1731\\175\";\nprint(s);"},
      {"InvalidEscapes", "let a = \"\\x4\";\nlet b = '\\u12';\nlet c = \"\\U00110000\";\nlet d = \"\\N{BULLET}\";"},
      {"NulBytes", std::string("let a = \"\0\";\n\0\nlet b = 1;", 25)},
      {"ControlCharacters", "let a = 1;\x01\x02\x7f\n"},
      {"InvalidUtf8", "let a = \"\xff\xfe\xc0\xaf\xed\xa0\x80\";"},
      {"TruncatedUtf8", "let a = \"\xe2\x82"},
      {"ByteOrderMarkAndCarriageReturns", "\xef\xbb\xbflet a = 1;\r\nprint(a);\rprint(a);\r",
       Expect::kSuccess},
      {"UnicodeOutsideStrings", "let a = 1; \xe2\x9c\x93 \xf0\x9d\x84\x9e"},
  };
  // Interpolations nested inside each other. An embedded expression cannot hold a brace, so each
  // level is a string literal that spells "${" and "}" as escapes; each level also escapes the
  // backslashes and quotes of the level inside it, so the text doubles with every level.
  auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\\' || c == '\'') out += '\\';
      out += c;
    }
    return out;
  };
  std::string inner = "1";
  for (int depth = 0; depth < 10; ++depth) inner = "'\\x24\\x7b" + escaped(inner) + "\\x7d'";
  cases.push_back({"NestedInterpolations", "let s = \"${" + escaped(inner) + "}\";"});
  return cases;
}

class HostileInput : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, EndsWithADefinedOutcome) {
  TempDir dir;
  const fs::path file = dir.write("input.tavro", GetParam().text);
  expect_defined_outcome(file, GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Generated, HostileInput, ::testing::ValuesIn(hostile_inputs()),
                         [](const auto& info) { return info.param.name; });

// A source map for one long line of thousands of statements, of ASCII text and of other text:
// each statement's column is turned into the map's position without walking the line from its
// start again.
TEST(HostileSourceMap, LongLineOfStatements) {
  for (const std::string statement : {"print(a + 1); ", "print(\"\xc3\xa9${a}\"); "}) {
    SCOPED_TRACE(statement);
    TempDir dir;
    const fs::path file = dir.write("input.tavro", in_main("let a = 1;\n" + repeat(statement, 10000)));
    tavro::testing::RunOptions options;
    options.cwd = dir.path();
    const ToolResult result =
        run_tavro({"compile", file.string(), "--save", "--source-map", "--target", "js"}, options);
    EXPECT_EQ(result.status, 0) << result.err.substr(0, 2000);
    EXPECT_TRUE(fs::exists(dir.path() / "output" / "input.js.map"));
  }
}

}  // namespace

namespace {

// A float literal beyond the largest double denotes infinity, one below the smallest positive
// double zero: both targets print what the nearest double is, not a leftover default.
TEST(HugeLiteral, FloatOutOfRangeRoundsToInfinityOrZero) {
  TempDir dir;
  const std::string source = "let big: float = " + repeat("9", 400) + ".5;\nlet tiny: float = 0." +
                             repeat("0", 400) + "1;\nprint(big);\nprint(tiny);\nprint(big > 1.0);";
  const fs::path file = dir.write("floats.tavro", source);
  const ToolResult python = run_tavro({"run", file.string()});
  EXPECT_EQ(python.status, 0) << python.err;
  EXPECT_EQ(python.out, "\n=== Execution ===\ninf\n0.0\nTrue\n");
  const ToolResult js = run_tavro({"run", file.string(), "--target", "js"});
  EXPECT_EQ(js.status, 0) << js.err;
  EXPECT_EQ(js.out, "\n=== Execution ===\nInfinity\n0\ntrue\n");
}

}  // namespace
