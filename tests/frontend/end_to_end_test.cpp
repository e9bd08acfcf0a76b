// The front end as users meet it through `tavro`: syntax reports on standard error with status 1,
// and programs whose parse decides what they print, run under python3 and node.
#include <gtest/gtest.h>

#include <string>

#include "support/tool.hpp"

namespace tavro::testing {
namespace {

// Each call writes the source as main.tavro in its own TempDir and runs the compile subcommand on
// that path, so no two cases share a file. The ToolResult holds the exit status and both output
// streams, and the test compares each of them whole.
ToolResult compile(const std::string& source) {
  TempDir dir;
  return run_tavro({"compile", dir.write("main.tavro", source).string()});
}

TEST(FrontEndEndToEnd, SyntaxReportsGoToStandardErrorWithStatusOne) {
  struct Case {
    std::string source;
    std::string report;
  };
  // The rows show three things. Parsing goes on after an error, giving two issues in one file.
  // Lexer errors are reported at their own character. Depth is capped: "let x = " takes 8 columns,
  // so the 501st opening parenthesis sits at column 8 + 501 = 509, where the report is raised.
  const Case cases[] = {
      {"func main() {\n    let x = ;\n    print(x +);\n}\n",
       "Found 2 syntax errors:\n\n"
       "- Line 2, column 13: Unexpected token ';'. Expected one of: BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, "
       "NAME, "
       "NOT, NULL, NUMBER, STRING, THIS, TRUE\n\n"
       "- Line 3, column 14: Unexpected token ')'. Expected one of: BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, "
       "NAME, "
       "NOT, NULL, NUMBER, STRING, THIS, TRUE"},
      // The file is read with CR LF line ends; a missing ";" on the last line costs one issue.
      {"let a = 1;\r\nlet b = a + 2",
       "Found 1 syntax errors:\n\n"
       "- Line 2, column 14: Unexpected token ''. Expected one of: AMPAMP, AND, DOT, EQEQ, LESSEQ, LESSTHAN, "
       "LPAR, "
       "LSQB, MINUS, MOREEQ, MORETHAN, NOTEQ, OR, PERCENT, PIPEPIPE, PLUS, QMARK, QQ, SEMICOLON, SLASH, "
       "STAR"},
      {"let s = 'open;\nlet t = 1 # 2;\n",
       "Found 2 syntax errors:\n\n"
       "- Line 1, column 9: Unexpected character ''' at line 1, column 9 (unterminated string literal)\n\n"
       "- Line 2, column 11: Unexpected character '#' at line 2, column 11"},
      {"func main() {\n    print(\"total: ${}\");\n}\n",
       "Found 1 syntax errors:\n\n- Line 2, column 11: Empty interpolation expression in string literal"},
      {"print(\"${1 +* 2}\");",
       "Found 1 syntax errors:\n\n- Line 1, column 7: Invalid interpolation expression '1 +* 2': Unexpected "
       "token "
       "'*'. Expected one of: BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, NAME, NOT, NULL, NUMBER, STRING, THIS, "
       "TRUE"},
      {"let x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";",
       "Found 1 syntax errors:\n\n- Line 1, column 509: Nesting too deep: more than 500 levels"},
  };
  for (const Case& c : cases) {
    ToolResult result = compile(c.source);
    // Only the first 80 characters go into a failure message, so the 200,001-character nesting
    // case does not flood the log.
    EXPECT_EQ(result.status, 1) << c.source.substr(0, 80);
    EXPECT_EQ(result.out, "");
    // The report counts issues even when there is only one ("1 syntax errors") and ends with a
    // single line feed.
    EXPECT_EQ(result.err, "Syntax error:\n" + c.report + "\n") << c.source.substr(0, 80);
  }
}

// Precedence, associativity, escapes, interpolation and the statement forms decide this output;
// it must be the same under both targets.
const char* const kProgram = R"(class Counter {
    let count: int = 0;
    {}
    func tick(): int { count += 1; return count; }
}

func main() {
    let c = Counter();
    c.tick();
    let names: list<string> = ["ada", "linus"];
    for (n in names) { print("hello ${ n.upper() } #${c.tick()}"); }
    print(2 + 3 * 4 - -1 - 2 - 3);
    print(20 % 7 * 3 - 8 - 2 * 2);
    print(1 < 2 && !false ? "yes" : "no");
    print(false or true and false ? "T" : "F");
    print(null ?? "fallback");
    print(true ? 1 : false ? 2 : 3);
    print('tab\there, \'q\' \"dq\" \x41\u00e9\101 \d');
    print("$x: ${ 'a' + 'b' }${c.count}");
    let k = 0;
    for (let i = 0; i < 6; i++) {
        if (i == 1) { continue; } else if (i == 4) { break; } else { k += i * 10; }
    }
    print(k);
    let total = 0;
    switch (k) { case 50: total = 1; case 40: total = 2; default: total = 3; }
    do { total++; } while (total < 5);
    print(total);
}
)";

// Derived from kProgram: tick() runs once before the loop, so the first interpolation prints #2.
// Then 2 + 12 + 1 - 2 - 3 = 10, and 20 % 7 = 6 with 6 * 3 - 8 - 4 = 6. The for loop adds 0, skips
// 1, adds 20 and 30 and breaks at 4, giving 50; the do-while then raises total to 5. The literal
// is split after \xA9 because a C++ hex escape would otherwise swallow the 'A' that follows.
const char* const kOutput =
    "hello ADA #2\n"
    "hello LINUS #3\n"
    "10\n"
    "6\n"
    "yes\n"
    "F\n"
    "fallback\n"
    "1\n"
    "tab\there, 'q' \"dq\" A\xC3\xA9"
    "A \\d\n"
    "$x: ab3\n"
    "50\n"
    "5\n";

// Each target must exit with 0 and print the "=== Execution ===" banner followed by exactly
// kOutput. The error stream is attached to the status check to show why a run failed.
TEST(FrontEndEndToEnd, ParsedProgramsRunTheSameUnderBothTargets) {
  TempDir dir;
  // The program is written once and run under both targets.
  std::string path = dir.write("program.tavro", kProgram).string();
  for (const char* target : {"python", "javascript"}) {
    ToolResult result = run_tavro({"run", path, "--target", target});
    EXPECT_EQ(result.status, 0) << target << ": " << result.err;
    EXPECT_EQ(result.out, std::string("\n=== Execution ===\n") + kOutput) << target;
  }
}

}  // namespace
}  // namespace tavro::testing
