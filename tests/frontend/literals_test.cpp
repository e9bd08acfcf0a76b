// Number and string literal values, and `${...}` interpolation into str() concatenations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "frontend/parser.hpp"
#include "tree_dump.hpp"

namespace tavro::testing {
namespace {

// A literal's value kept after its tree is gone: texts and digits as strings.
struct Digits {
  std::string digits;
  bool operator==(const Digits&) const = default;
};
using Value = std::variant<std::monostate, bool, Digits, double, std::string>;

Value literal_value(const std::string& expression) {
  ast::Arena arena;
  ast::Node* node = frontend::parse_expression(expression, arena);
  EXPECT_TRUE(node->is<ast::Literal>()) << expression << " built " << dump(node);
  if (!node->is<ast::Literal>()) return {};
  return std::visit(
      [](const auto& v) -> Value {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, ast::BigInteger>) {
          return Digits{v.digits.str()};
        } else if constexpr (std::is_same_v<T, ast::Text>) {
          return v.str();
        } else {
          return v;
        }
      },
      node->as<ast::Literal>()->value());
}

std::string expression_tree(const std::string& expression) {
  ast::Arena arena;
  return dump(frontend::parse_expression(expression, arena));
}

// The single issue of the syntax report that parsing `source` raises.
std::string only_issue(const std::string& source) {
  ast::Arena arena;
  try {
    frontend::parse_source_with_diagnostics(source, arena);
  } catch (const frontend::TavroSyntaxErrors& errors) {
    EXPECT_EQ(errors.issues().size(), 1u) << errors.what();
    const auto& issue = errors.issues().front();
    return "Line " + std::to_string(issue.line.value_or(0)) + ", column " +
           std::to_string(issue.column.value_or(0)) + ": " + issue.message;
  }
  return "no error";
}

TEST(NumberLiterals, IntegersAreExactAndPointsMakeDoubles) {
  EXPECT_EQ(literal_value("42"), Value(Digits{"42"}));
  EXPECT_EQ(literal_value("007"), Value(Digits{"7"}));
  EXPECT_EQ(literal_value("000"), Value(Digits{"0"}));
  EXPECT_EQ(literal_value("123456789012345678901234567890"),
            Value(Digits{"123456789012345678901234567890"}));
  EXPECT_EQ(literal_value("1.0"), Value(1.0));
  EXPECT_EQ(literal_value("1.50"), Value(1.5));
  EXPECT_EQ(literal_value("0.1"), Value(0.1));
  EXPECT_EQ(literal_value("2.675"), Value(2.675));
  // No sign in the token: a minus is an operator.
  EXPECT_EQ(expression_tree("-5"), "UnaryOp@1:2(op=\"-\", operand=Literal@1:2(5))");
}

TEST(NumberLiterals, APointNumberIsTheNearestDouble) {
  // Short literals are divided by a power of ten; longer ones (more than fifteen significant
  // digits, or more than twenty-two after the point) take the general conversion. Both sides of
  // each bound give the double nearest to the decimal.
  for (const char* literal : {"0.000001", "0.5", "10.0", "0.0", "12345678901234.5", "123456789012345.6",
                              "999999999999999.9", "0.1234567890123456789012", "0.1000000000000000000000",
                              "0.10000000000000000000001", "0.30000000000000004", "9007199254740993.0",
                              "100000000000000000000000.5", "4.35", "1.7976931348623157"}) {
    EXPECT_EQ(literal_value(literal), Value(std::strtod(literal, nullptr))) << literal;
  }
}

TEST(NumberLiterals, OnlyDigitsPointDigitsIsAFloat) {
  // "1." is the number 1 followed by a member access, so "1.;" cannot parse, nor can ".5".
  EXPECT_EQ(only_issue("x = 1.;"), "Line 1, column 7: Unexpected token ';'. Expected one of: NAME");
  EXPECT_EQ(only_issue("x = .5;").substr(0, 38), "Line 1, column 5: Unexpected token '.'");
  EXPECT_EQ(expression_tree("1.e"), "MemberAccess(obj=Literal@1:1(1), member=\"e\")");
}

TEST(StringLiterals, DecodeByPythonRules) {
  struct Case {
    const char* source;
    std::string value;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"('single "quoted"')", "single \"quoted\""},
      {R"("it\'s \"q\"")", "it's \"q\""},
      {R"("a\nb\tc\\d")", "a\nb\tc\\d"},
      {R"("\a\b\f\r\v")", "\a\b\f\r\v"},
      {R"("\x41\u00e9\U0001F600")", "A\xC3\xA9\xF0\x9F\x98\x80"},
      {R"("\101\60\0x")", std::string("A0\0x", 4)},
      {R"("\777")", "\xC7\xBF"},     // octal beyond one byte: U+01FF
      {R"("\d\q\ ")", "\\d\\q\\ "},  // unknown escapes stay as written
      {R"("\é")", "\\\xC3\xA9"},
      {R"("")", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(literal_value(c.source), Value(c.value)) << c.source;
  }
}

TEST(StringLiterals, MalformedStringsAreUnreadableAtTheirOpeningQuote) {
  EXPECT_EQ(only_issue("x = \"abc;\ny = 1;"),
            "Line 1, column 5: Unexpected character '\"' at line 1, column 5 (unterminated string literal)");
  EXPECT_EQ(only_issue("x = 'abc\\"),
            "Line 1, column 5: Unexpected character ''' at line 1, column 5 (unterminated string literal)");
  for (const char* bad : {R"("\x4g")", R"("\u12")", R"("\U00110000")", R"("\N{DASH}")", R"("\ud800")"}) {
    EXPECT_EQ(only_issue(std::string("x = ") + bad + ";"),
              "Line 1, column 5: Unexpected character '\"' at line 1, column 5 (invalid escape sequence)")
        << bad;
  }
}

TEST(Interpolation, BuildsStrCallsJoinedLeftToRight) {
  struct Case {
    const char* source;
    const char* tree;
  };
  const Case cases[] = {
      // A lone interpolation is just the str() call, positioned at the string token; the inner
      // expression is positioned where it is written.
      {R"(  "${x}")", R"(FuncCall@1:3(func=Var@1:3(name="str"), args=[Var@1:6(name="x")]))"},
      {R"("a${x}b${ y + 1 }")",
       R"(BinOp@1:1(left=BinOp@1:1(left=BinOp@1:1(left=Literal@1:1("a"), op="+", right=FuncCall@1:1(func=Var@1:1(name="str"), args=[Var@1:5(name="x")])), op="+", right=Literal@1:1("b")), op="+", right=FuncCall@1:1(func=Var@1:1(name="str"), args=[BinOp@1:11(left=Var@1:11(name="y"), op="+", right=Literal@1:15(1))])))"},
      {R"("${a}${b}")",
       R"(BinOp@1:1(left=FuncCall@1:1(func=Var@1:1(name="str"), args=[Var@1:4(name="a")]), op="+", right=FuncCall@1:1(func=Var@1:1(name="str"), args=[Var@1:8(name="b")])))"},
      {R"("${ n.upper() }!")",
       R"(BinOp@1:1(left=FuncCall@1:1(func=Var@1:1(name="str"), args=[FuncCall@1:5(func=MemberAccess(obj=Var@1:5(name="n"), member="upper"), args=[])]), op="+", right=Literal@1:1("!")))"},
      // No complete match: the whole value stays one literal.
      {R"("${open")", R"(Literal@1:1("${open"))"},
      {R"("${a{b}")", R"(Literal@1:1("${a{b}"))"},
      // A brace before the closing one spoils only that candidate.
      {R"("x ${a{ ${b}")",
       R"(BinOp@1:1(left=Literal@1:1("x ${a{ "), op="+", right=FuncCall@1:1(func=Var@1:1(name="str"), args=[Var@1:11(name="b")])))"},
      // Interpolation works on the decoded value: a backslash before "$" stays as a raw piece, and
      // an escaped "$" starts an interpolation too. After an escape, the written column of an
      // expression is not known: it is positioned at the string token.
      {R"("\${x}")",
       R"(BinOp@1:1(left=Literal@1:1("\"), op="+", right=FuncCall@1:1(func=Var@1:1(name="str"), args=[Var@1:1(name="x")])))"},
      {R"("\x24{x}")", R"(FuncCall@1:1(func=Var@1:1(name="str"), args=[Var@1:1(name="x")]))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expression_tree(c.source), c.tree) << c.source;
  }
  // An escaped line feed inside the expression: every node at the string token.
  EXPECT_EQ(
      expression_tree(R"(  "${a +\n b}")"),
      R"(FuncCall@1:3(func=Var@1:3(name="str"), args=[BinOp@1:3(left=Var@1:3(name="a"), op="+", right=Var@1:3(name="b"))]))");
}

TEST(Interpolation, BadExpressionsAreOneIssueAtTheStringToken) {
  EXPECT_EQ(only_issue("let s = 1;\nprint(\"v=${}\");"),
            "Line 2, column 7: Empty interpolation expression in string literal");
  EXPECT_EQ(only_issue("print(\"${ \t }\");"),
            "Line 1, column 7: Empty interpolation expression in string literal");
  EXPECT_EQ(
      only_issue("print(\"${ a b }\");"),
      "Line 1, column 7: Invalid interpolation expression 'a b': Unexpected token 'b'. Expected one of: "
      "$END, AMPAMP, AND, DOT, EQEQ, LESSEQ, LESSTHAN, LPAR, LSQB, MINUS, MOREEQ, MORETHAN, NOTEQ, OR, "
      "PERCENT, PIPEPIPE, PLUS, QMARK, QQ, SLASH, STAR");
  EXPECT_EQ(only_issue("print(\"${a +}\");"),
            "Line 1, column 7: Invalid interpolation expression 'a +': Unexpected token ''. Expected one of: "
            "BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, NAME, NOT, NULL, NUMBER, STRING, THIS, TRUE");
  // A "}" inside a string of the expression ends the expression text there.
  EXPECT_EQ(only_issue("print(\"${'}'}\");"),
            "Line 1, column 7: Invalid interpolation expression ''': Unexpected character ''' at line 1, "
            "column 1 (unterminated string literal)");
  // Only the first bad interpolation is reported.
  EXPECT_EQ(only_issue("print(\"${}\");\nprint(\"${a b}\");"),
            "Line 1, column 7: Empty interpolation expression in string literal");
  // An error of a string inside the expression passes through unchanged, positioned in the
  // expression text.
  EXPECT_EQ(only_issue(R"(print("${ '\\x24\\x7b\\x7d' }");)"),
            "Line 1, column 1: Empty interpolation expression in string literal");
}

TEST(Interpolation, ImportPathsAreDecodedButNeverInterpolated) {
  ast::Arena arena;
  ast::Program* program = frontend::parse_source(R"(import "lib\x2f${name}";)", arena);
  EXPECT_EQ(dump(program->statements), R"([ImportStmt@1:8(module_path="lib/${name}")])");
}

}  // namespace
}  // namespace tavro::testing
