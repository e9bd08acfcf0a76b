// Syntax diagnostics: the report text, the message of one parser error, the line-replacing
// collector, and the nesting bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/parser.hpp"
#include "tree_dump.hpp"

namespace tavro::testing {
namespace {

using frontend::ParserError;
using frontend::TavroSyntaxErrors;
using frontend::TavroSyntaxIssue;

std::vector<std::string> issues_of(const std::string& source) {
  std::vector<std::string> lines;
  for (const TavroSyntaxIssue& issue : frontend::collect_syntax_errors(source)) {
    lines.push_back(std::to_string(issue.line.value_or(0)) + ":" + std::to_string(issue.column.value_or(0)) +
                    " " + issue.message);
  }
  return lines;
}

const char kExpressionStart[] =
    "BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, NAME, NOT, NULL, NUMBER, STRING, THIS, TRUE";

TEST(SyntaxReport, HeaderThenEntriesSeparatedByBlankLines) {
  EXPECT_EQ(TavroSyntaxErrors({}).what(), std::string("Found 0 syntax errors:"));
  EXPECT_EQ(TavroSyntaxErrors({{3, 7, "Bad thing"}}).what(),
            std::string("Found 1 syntax errors:\n\n- Line 3, column 7: Bad thing"));
  TavroSyntaxErrors two({{1, 2, "First"}, {std::nullopt, std::nullopt, "Unplaced"}});
  EXPECT_EQ(two.what(), std::string("Found 2 syntax errors:\n\n- Line 1, column 2: First\n\n- Unplaced"));
  EXPECT_EQ(two.issues().size(), 2u);
}

TEST(SyntaxMessage, TokenAndExpectedNamesInCodePointOrder) {
  ParserError error;
  error.token = "x";
  error.expected = {"b", "_a", "Z", "$END", "AND"};
  EXPECT_EQ(frontend::_build_syntax_message(error),
            "Unexpected token 'x'. Expected one of: $END, AND, Z, _a, b");
  error.expected.clear();
  EXPECT_EQ(frontend::_build_syntax_message(error), "Unexpected token 'x'");
  error.token.reset();
  error.expected = {"SEMICOLON"};
  EXPECT_EQ(frontend::_build_syntax_message(error), "Unexpected syntax. Expected one of: SEMICOLON");
  error.expected.clear();
  error.description = "First line\nsecond line";
  EXPECT_EQ(frontend::_build_syntax_message(error), "First line");
}

TEST(Collector, ReportsTheFaultyLinesOfAText) {
  EXPECT_TRUE(issues_of("").empty());
  EXPECT_TRUE(issues_of("let x = 1;\n").empty());
  EXPECT_EQ(issues_of("let x = 1;\nlet y = ;\nlet z = 3;"),
            std::vector<std::string>{std::string("2:9 Unexpected token ';'. Expected one of: ") +
                                     kExpressionStart});
  // Unreadable text is described by the lexer.
  EXPECT_EQ(issues_of("let x = 1 @ 2;"),
            std::vector<std::string>{"1:11 Unexpected character '@' at line 1, column 11"});
  EXPECT_EQ(issues_of("x = 1; \x01"),
            std::vector<std::string>{"1:8 Unexpected character 'U+0001' at line 1, column 8"});
  EXPECT_EQ(
      issues_of("x = 1;\n  /* never closed\n"),
      std::vector<std::string>{"2:3 Unexpected character '/' at line 2, column 3 (unterminated comment)"});
  // A byte-order mark anywhere but at the very start is unreadable.
  EXPECT_EQ(issues_of("x = 1;\xEF\xBB\xBF"),
            std::vector<std::string>{"1:7 Unexpected character 'U+FEFF' at line 1, column 7"});
  // Format characters (Cf) and unassigned code points (Cn) are named too, as the generators'
  // literals escape them.
  const std::vector<std::pair<std::string, std::string>> named{{"\xD8\x9C", "U+061C"},
                                                               {"\xCD\xB8", "U+0378"},
                                                               {"\xF3\xA0\x80\x81", "U+E0001"},
                                                               {"\xC3\xA9", "\xC3\xA9"}};
  for (const auto& [character, shown] : named) {
    EXPECT_EQ(issues_of("x = 1; " + character),
              std::vector<std::string>{"1:8 Unexpected character '" + shown + "' at line 1, column 8"});
  }
}

TEST(Collector, AnUnfinishedLastLineCostsOneIssue) {
  // The end of input is placed just after the last token, on the unfinished line, whatever
  // comments follow it.
  for (const std::string rest : {"  // no semicolon\n\n", " /* é😀 */ ", " // é😀"}) {
    EXPECT_EQ(
        issues_of("let x = 1;\nlet y: int = 2" + rest),
        std::vector<std::string>{
            "2:15 Unexpected token ''. Expected one of: AMPAMP, AND, DOT, EQEQ, LESSEQ, LESSTHAN, LPAR, LSQB, "
            "MINUS, MOREEQ, MORETHAN, NOTEQ, OR, PERCENT, PIPEPIPE, PLUS, QMARK, QQ, SEMICOLON, SLASH, STAR"})
        << rest;
  }
  // A missing closing brace: the recovery declaration that replaces the last line leaves the
  // input just as unfinished, so the second failure is at the end of that line, and the third
  // would repeat it.
  const std::string statement_start =
      "Unexpected token ''. Expected one of: BANG, BREAK, CONST, CONTINUE, DO, FALSE, FOR, IF, LBRACE, LET, "
      "LPAR, LSQB, MINUS, NAME, NOT, NULL, NUMBER, PRINT, RBRACE, RETURN, STRING, SWITCH, THIS, TRUE, TRY, "
      "WHILE";
  EXPECT_EQ(issues_of("func main() {\n  print(1);\n"),
            (std::vector<std::string>{"2:12 " + statement_start, "2:38 " + statement_start}));
}

TEST(Collector, ReplacesBlockHeadersBlockEdgesAndOtherLines) {
  // A faulty `if` header becomes "{}"; its block's closing brace is then one brace too many, and
  // that line (ending with "}") is emptied.
  EXPECT_EQ(
      issues_of("func main() {\n  if (x > ) {\n    y = 1;\n  }\n}"),
      (std::vector<std::string>{
          std::string("2:11 Unexpected token ')'. Expected one of: ") + kExpressionStart,
          "5:1 Unexpected token '}'. Expected one of: $END, BANG, BREAK, CLASS, CONST, CONTINUE, DO, FALSE, "
          "FOR, FUNC, IF, IMPORT, LBRACE, LET, LPAR, LSQB, MINUS, NAME, NOT, NULL, NUMBER, PRINT, RETURN, "
          "STRING, SWITCH, THIS, TRUE, TRY, WHILE"}));
  // "} else x {" begins with "}", not with a header word, and ends with "{": it is emptied.
  EXPECT_EQ(issues_of("if (a) {\n  b();\n} else x {\n  c();\n}").size(), 1u);
  // "{}" stands in an expression (an empty dictionary), the recovery declaration does not: a name
  // beginning with "try" counts as a header word, any other name gets the declaration, which fails
  // again at the start of the line.
  EXPECT_EQ(issues_of("let xs = [\n  tryCount +,\n];").size(), 1u);
  EXPECT_EQ(issues_of("let xs = [\n  count +,\n];"),
            (std::vector<std::string>{
                std::string("2:10 Unexpected token ','. Expected one of: ") + kExpressionStart,
                "2:1 Unexpected token 'let'. Expected one of: BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, NAME, "
                "NOT, NULL, "
                "NUMBER, RSQB, STRING, THIS, TRUE"}));
}

TEST(Collector, StopsAtARepeatedPosition) {
  // In a switch before any case, neither replacement helps: the second failure is at the same
  // place as the first, and is not reported again.
  EXPECT_EQ(issues_of("switch (v) {\nx = ;\n}"),
            std::vector<std::string>{"2:1 Unexpected token 'x'. Expected one of: CASE, DEFAULT, RBRACE"});
}

TEST(Collector, TwentyFiveFaultyLinesGiveTwenty) {
  std::string source = "func main() {\n";
  for (int i = 0; i < 25; ++i) source += "  let v" + std::to_string(i) + " = ;\n";
  source += "}\n";
  std::vector<std::string> issues = issues_of(source);
  ASSERT_EQ(issues.size(), 20u);
  EXPECT_EQ(issues.front().substr(0, 5), "2:12 ");
  EXPECT_EQ(issues.back().substr(0, 6), "21:13 ");
}

TEST(Collector, LineBoundariesOfTheCollector) {
  const std::string lf = "let a = 1;\nlet b = ;\n\nlet c = ;\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(issues_of(crlf), issues_of(lf));
  EXPECT_EQ(issues_of(crlf).size(), 2u);
  // A form feed or a line separator starts a new line for the collector's numbering.
  EXPECT_EQ(issues_of("x = 1;\fy = ;")[0].substr(0, 4), "2:5 ");
  EXPECT_EQ(issues_of("x = 1;\xE2\x80\xA8y = ;")[0].substr(0, 4), "2:5 ");
}

TEST(Diagnostics, SyntaxErrorsComeBeforeInterpolationErrors) {
  ast::Arena arena;
  try {
    frontend::parse_source_with_diagnostics("print(\"${}\");\nlet = 1;", arena);
    FAIL() << "no syntax error raised";
  } catch (const TavroSyntaxErrors& errors) {
    ASSERT_EQ(errors.issues().size(), 1u);
    EXPECT_EQ(errors.issues()[0].line, 2);
  }
  EXPECT_EQ(dump(frontend::parse_source_with_diagnostics("let x = 1;", arena)),
            "Program(statements=[VarDecl@1:5(name=\"x\", type_ref=_, value=Literal@1:9(1))])");
}

// A text that parses as it stands is built in one pass, but only where the collector divides it
// into the same lines: a form feed, a lone CR or a line separator inside a string still ends the
// line for the collector, which reports the string as unterminated.
TEST(Diagnostics, TextsAreJudgedByTheCollectorsLinesEvenWhenTheyParse) {
  for (const std::string& boundary : {std::string("\f"), std::string("\r"), std::string("\xE2\x80\xA8")}) {
    const std::string source = "let a = 1;\nprint(\"x" + boundary + "y\");";
    ast::Arena arena;
    EXPECT_NE(frontend::parse_source(source, arena), nullptr);
    try {
      frontend::parse_source_with_diagnostics(source, arena);
      ADD_FAILURE() << "no syntax error raised for boundary " << ::testing::PrintToString(boundary);
    } catch (const TavroSyntaxErrors& errors) {
      ASSERT_FALSE(errors.issues().empty());
      EXPECT_EQ(errors.issues()[0].line, 2);
      EXPECT_NE(errors.issues()[0].message.find("unterminated string literal"), std::string::npos);
    }
  }
  // CR LF line ends change nothing.
  ast::Arena arena;
  EXPECT_EQ(dump(frontend::parse_source_with_diagnostics("let x = 1;\r\nprint(\"a\");\r\n", arena)),
            "Program(statements=[VarDecl@1:5(name=\"x\", type_ref=_, value=Literal@1:9(1)), "
            "Print@2:7(expr=Literal@2:7(\"a\"))])");
}

// ------------------------------------------------------------------ nesting bound

std::string repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The one issue reported for `source`, through the same entry the command line uses.
std::string nesting_issue(const std::string& source) {
  ast::Arena arena;
  try {
    frontend::parse_source_with_diagnostics(source, arena);
  } catch (const TavroSyntaxErrors& errors) {
    EXPECT_EQ(errors.issues().size(), 1u);
    const auto& issue = errors.issues().front();
    return std::to_string(issue.line.value_or(0)) + ":" + std::to_string(issue.column.value_or(0)) + " " +
           issue.message;
  }
  return "parsed";
}

const std::string kTooDeep = " Nesting too deep: more than 500 levels";

TEST(Nesting, HundredThousandLevelsGiveOneIssueWhereTheBoundIsCrossed) {
  const int n = 100000;
  // The 501st opening parenthesis (after "let x = ", 8 columns).
  EXPECT_EQ(nesting_issue("let x = " + repeat("(", n) + "1" + repeat(")", n) + ";"), "1:509" + kTooDeep);
  // The 501st prefix minus.
  EXPECT_EQ(nesting_issue("let x = " + repeat("- ", n) + "1;"), "1:1009" + kTooDeep);
  EXPECT_EQ(nesting_issue("let x = " + repeat("!", n) + "b;"), "1:509" + kTooDeep);
  EXPECT_EQ(nesting_issue("let x = " + repeat("[", n) + repeat("]", n) + ";"), "1:509" + kTooDeep);
  // Type arguments: the 501st "<".
  EXPECT_EQ(nesting_issue("let x: " + repeat("list<", n) + "int" + repeat(">", n) + " = 1;"),
            "1:2512" + kTooDeep);
  // Blocks, one per line: the function's brace is the first level.
  EXPECT_EQ(nesting_issue("func main() {\n" + repeat("if (x) {\n", n) + repeat("}\n", n) + "}\n"),
            "501:4" + kTooDeep);
  EXPECT_EQ(nesting_issue("let x = " + repeat("a ? b : ", n) + "c;").find(kTooDeep) != std::string::npos,
            true);
}

TEST(Nesting, OperatorChainsAreFlatOtherChainsAreDeep) {
  const int n = 100000;
  // Every later stage follows the left spine of an operator chain in a loop, so a chain of any
  // length is built, whatever the mix of the operators of one precedence level, and so are the
  // concatenations of many interpolations.
  ast::Arena arena;
  for (const char* pair : {" + a - a", " * a % a", " / a * a", " and a && a", " or a || a"}) {
    EXPECT_NO_THROW(frontend::parse_source_with_diagnostics("let x = a" + repeat(pair, n) + ";", arena)) << pair;
  }
  EXPECT_NO_THROW(
      frontend::parse_source_with_diagnostics("let s = \"" + repeat("${a}", 1000) + "\";", arena));
  // Operands of a tighter level stay right operands of a flat chain.
  EXPECT_NO_THROW(frontend::parse_source_with_diagnostics("let x = a" + repeat(" + a * a", n) + ";", arena));
  EXPECT_NO_THROW(frontend::parse_source_with_diagnostics("let x = a" + repeat(" and a or a", n) + ";", arena));
  // A chain of comparisons or "??" counts every level, and so does a right operand.
  EXPECT_NE(nesting_issue("let x = a" + repeat(" == a", 600) + ";").find(kTooDeep), std::string::npos);
  EXPECT_NE(nesting_issue("let x = a" + repeat(" ?? a", 600) + ";").find(kTooDeep), std::string::npos);
  EXPECT_NE(nesting_issue("let x = " + repeat("a + (", 600) + "a" + repeat(")", 600) + ";").find(kTooDeep),
            std::string::npos);
  EXPECT_NE(nesting_issue("let x = a" + repeat(".b", n) + ";").find(kTooDeep), std::string::npos);
  EXPECT_NE(nesting_issue("f()" + repeat("()", n) + ";").find(kTooDeep), std::string::npos);
}

TEST(Nesting, TreesUpToTheBoundAreBuilt) {
  // Program, VarDecl, 497 negations and the literal: 500 levels.
  ast::Arena arena;
  std::string at_bound = "let x = ";
  for (int i = 0; i < 497; ++i) at_bound += "- ";
  EXPECT_NO_THROW(frontend::parse_source_with_diagnostics(at_bound + "1;", arena));
  EXPECT_NE(nesting_issue(at_bound + "- 1;").find(kTooDeep), std::string::npos);
  // Wide is not deep: long lists and long statement sequences are fine.
  EXPECT_NO_THROW(
      frontend::parse_source_with_diagnostics("let xs = [" + repeat("1, ", 100000) + "1];", arena));
  EXPECT_NO_THROW(frontend::parse_source_with_diagnostics(repeat("x = 1;\n", 100000), arena));
  EXPECT_NO_THROW(frontend::parse_source_with_diagnostics(
      "let x = " + repeat("(", 499) + "1" + repeat(")", 499) + ";", arena));
}

}  // namespace
}  // namespace tavro::testing
