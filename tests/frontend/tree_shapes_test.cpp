// The tree each grammar rule builds: node classes, fields and the position every node carries
// (copied from a token, from a child, or none), one statement per row.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

#include "frontend/parser.hpp"
#include "tree_dump.hpp"

namespace tavro::testing {
namespace {

// Parses a whole program and returns the dump of its top-level statements. A failed parse throws
// TavroSyntaxErrors out of this function, which the keyword tests rely on. The text is built
// before arena goes out of scope, so no node is used afterwards.
std::string statements_of(const std::string& source) {
  ast::Arena arena;
  ast::Program* program = frontend::parse_source(source, arena);
  // Program carries no position of its own; its statements carry theirs.
  EXPECT_FALSE(program->has_position());
  std::string text = dump(program->statements);
  // Drops the outer brackets of the list dump: "[A, B]" becomes "A, B", and an empty program's
  // "[]" becomes "", which the empty-text test compares against.
  return text.substr(1, text.size() - 2);  // without the list's brackets
}

// One row of kShapes: a single source line and the expected dumps of all the statements it builds,
// joined by ", ".
struct ShapeCase {
  const char* source;
  // Compared as one exact string, so any change to field order, flag placement or position rules
  // in the dump breaks the affected rows.
  const char* tree;
};

// Each row: one line of source and the statements it builds.
const ShapeCase kShapes[] = {
    {"let x: int = 1;", "VarDecl@1:5(name=\"x\", type_ref=TypeRef@1:8(name=\"int\"), value=Literal@1:14(1))"},
    {"const y = 2.50;", "VarDecl@1:7(name=\"y\", type_ref=_, value=Literal@1:11(2.5f), is_const)"},
    {"let m: dict<string, list<float>> = {};",
     "VarDecl@1:5(name=\"m\", type_ref=DictTypeRef(key_type=TypeRef@1:13(name=\"string\"), "
     "value_type=ListTypeRef(element_type=TypeRef@1:26(name=\"float\"))), value=DictLiteral(entries=[]))"},
    {"import \"lib/${x}\";", "ImportStmt@1:8(module_path=\"lib/${x}\")"},
    {"x = 1;", "Assign@1:1(target=Var@1:1(name=\"x\"), value=Literal@1:5(1))"},
    {"this.count = 1;",
     "Assign(target=MemberAccess(obj=ThisRef(), member=\"count\"), value=Literal@1:14(1))"},
    {"xs[i] += 2;",
     "CompoundAssign@1:1(target=IndexAccess@1:1(obj=Var@1:1(name=\"xs\"), index=Var@1:4(name=\"i\")), "
     "op=\"+\", value=Literal@1:10(2))"},
    {"a.b.c -= 1;",
     "CompoundAssign(target=MemberAccess(obj=MemberAccess(obj=Var@1:1(name=\"a\"), member=\"b\"), "
     "member=\"c\"), op=\"-\", value=Literal@1:10(1))"},
    {"x--;", "CompoundAssign@1:1(target=Var@1:1(name=\"x\"), op=\"-\", value=Literal@1:1(1))"},
    {"x++;", "CompoundAssign@1:1(target=Var@1:1(name=\"x\"), op=\"+\", value=Literal@1:1(1))"},
    {"f(1, 2);",
     "ExprStmt@1:1(expr=FuncCall@1:1(func=Var@1:1(name=\"f\"), args=[Literal@1:3(1), Literal@1:6(2)]))"},
    {"c.tick();",
     "ExprStmt@1:1(expr=FuncCall@1:1(func=MemberAccess(obj=Var@1:1(name=\"c\"), member=\"tick\"), args=[]))"},
    {"print(-x);", "Print@1:8(expr=UnaryOp@1:8(op=\"-\", operand=Var@1:8(name=\"x\")))"},
    {"return;", "ReturnStmt(value=_)"},
    {"return !ok;", "ReturnStmt@1:9(value=UnaryOp@1:9(op=\"not\", operand=Var@1:9(name=\"ok\")))"},
    {"return not ok;", "ReturnStmt@1:12(value=UnaryOp@1:12(op=\"not\", operand=Var@1:12(name=\"ok\")))"},
    {"break;", "BreakStmt()"},
    {"continue;", "ContinueStmt()"},
    {"func add(a: int, b: list<string>): int { return a; }",
     "FuncDecl@1:6(name=\"add\", params=[a: TypeRef@1:13(name=\"int\"), b: "
     "ListTypeRef(element_type=TypeRef@1:26(name=\"string\"))], return_type=TypeRef@1:36(name=\"int\"), "
     "body=[ReturnStmt@1:49(value=Var@1:49(name=\"a\"))])"},
    {"func main() {}", "FuncDecl@1:6(name=\"main\", params=[], return_type=_, body=[])"},
    {"class B extends A { let x: int; const k: int = 1; constructor(a: int) {} constructor() { x = 1; } func "
     "m(): void {} {} func n(p: B) { } }",
     "ClassDecl@1:7(name=\"B\", base_class=\"A\", fields=[FieldDecl@1:25(name=\"x\", "
     "type_ref=TypeRef@1:28(name=\"int\"), value=_), FieldDecl@1:39(name=\"k\", "
     "type_ref=TypeRef@1:42(name=\"int\"), value=Literal@1:48(1), is_const)], "
     "constructor=ConstructorDecl(params=[], body=[Assign@1:90(target=Var@1:90(name=\"x\"), "
     "value=Literal@1:94(1))]), methods=[MethodDecl@1:104(name=\"m\", params=[], "
     "return_type=TypeRef@1:109(name=\"void\"), body=[]), MethodDecl@1:125(name=\"n\", params=[p: "
     "TypeRef@1:130(name=\"B\")], return_type=_, body=[])])"},
    {"class C { }", "ClassDecl@1:7(name=\"C\", base_class=_, fields=[], constructor=_, methods=[])"},
    {"if (true) {} else if (a) { b(); } else if (c) {} else {}",
     "IfStmt(condition=Literal(true), then_block=[], elif_parts=[Var@1:23(name=\"a\") => "
     "[ExprStmt@1:28(expr=FuncCall@1:28(func=Var@1:28(name=\"b\"), args=[]))], Var@1:44(name=\"c\") => []], "
     "else_block=[])"},
    {"if (x) { y(); }",
     "IfStmt@1:5(condition=Var@1:5(name=\"x\"), "
     "then_block=[ExprStmt@1:10(expr=FuncCall@1:10(func=Var@1:10(name=\"y\"), args=[]))], elif_parts=[], "
     "else_block=_)"},
    {"try { a(); } catch (e) { } finally { }",
     "TryCatchStmt@1:21(try_block=[ExprStmt@1:7(expr=FuncCall@1:7(func=Var@1:7(name=\"a\"), args=[]))], "
     "catch_var=\"e\", catch_block=[], finally_block=[])"},
    {"try { } catch (err) { b(); }",
     "TryCatchStmt@1:16(try_block=[], catch_var=\"err\", "
     "catch_block=[ExprStmt@1:23(expr=FuncCall@1:23(func=Var@1:23(name=\"b\"), args=[]))], finally_block=_)"},
    {"switch (v) { case 1: a(); b(); case 2: default: }",
     "SwitchStmt@1:9(value=Var@1:9(name=\"v\"), cases=[SwitchCase@1:19(value=Literal@1:19(1), "
     "body=[ExprStmt@1:22(expr=FuncCall@1:22(func=Var@1:22(name=\"a\"), args=[])), "
     "ExprStmt@1:27(expr=FuncCall@1:27(func=Var@1:27(name=\"b\"), args=[]))]), "
     "SwitchCase@1:37(value=Literal@1:37(2), body=[])], default_block=[])"},
    {"switch (v) { default: a(); case x: default: b(); }",
     "SwitchStmt@1:9(value=Var@1:9(name=\"v\"), cases=[SwitchCase@1:33(value=Var@1:33(name=\"x\"), "
     "body=[])], default_block=[ExprStmt@1:45(expr=FuncCall@1:45(func=Var@1:45(name=\"b\"), args=[]))])"},
    {"switch (v) { }", "SwitchStmt@1:9(value=Var@1:9(name=\"v\"), cases=[], default_block=_)"},
    {"switch (v) { case 1: {} a(); default: {} }",
     "SwitchStmt@1:9(value=Var@1:9(name=\"v\"), cases=[SwitchCase@1:19(value=Literal@1:19(1), "
     "body=[ExprStmt@1:25(expr=FuncCall@1:25(func=Var@1:25(name=\"a\"), args=[]))])], default_block=[])"},
    {"while (true) { }", "WhileStmt(condition=Literal(true), body=[])"},
    {"while (go) { }", "WhileStmt@1:8(condition=Var@1:8(name=\"go\"), body=[])"},
    {"do { } while (x);", "DoWhileStmt@1:15(body=[], condition=Var@1:15(name=\"x\"))"},
    {"for (let i: int = 0; i < 3; i++) { }",
     "ForStmt(init=VarDecl@1:10(name=\"i\", type_ref=TypeRef@1:13(name=\"int\"), value=Literal@1:19(0)), "
     "condition=BinOp@1:22(left=Var@1:22(name=\"i\"), op=\"<\", right=Literal@1:26(3)), "
     "update=CompoundAssign@1:29(target=Var@1:29(name=\"i\"), op=\"+\", value=Literal@1:29(1)), body=[])"},
    {"for (;;) { }", "ForStmt(init=_, condition=_, update=_, body=[])"},
    {"for (i = 0; ; i += 1) { }",
     "ForStmt(init=Assign@1:6(target=Var@1:6(name=\"i\"), value=Literal@1:10(0)), condition=_, "
     "update=CompoundAssign@1:15(target=Var@1:15(name=\"i\"), op=\"+\", value=Literal@1:20(1)), body=[])"},
    {"for (; i; f()) { }",
     "ForStmt(init=_, condition=Var@1:8(name=\"i\"), update=FuncCall@1:11(func=Var@1:11(name=\"f\"), "
     "args=[]), body=[])"},
    {"for (x in xs) { }", "ForInStmt@1:6(var_name=\"x\", iterable=Var@1:11(name=\"xs\"), body=[])"},
    {"r = a ? b : c ? d : e;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=TernaryExpr@1:5(condition=Var@1:5(name=\"a\"), "
     "then_value=Var@1:9(name=\"b\"), else_value=TernaryExpr@1:13(condition=Var@1:13(name=\"c\"), "
     "then_value=Var@1:17(name=\"d\"), else_value=Var@1:21(name=\"e\"))))"},
    {"r = a ?? b ?? c;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=BinOp@1:5(left=BinOp@1:5(left=Var@1:5(name=\"a\"), "
     "op=\"??\", right=Var@1:10(name=\"b\")), op=\"??\", right=Var@1:15(name=\"c\")))"},
    {"r = a or b || c and d && e;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=BinOp@1:5(left=BinOp@1:5(left=Var@1:5(name=\"a\"), "
     "op=\"or\", right=Var@1:10(name=\"b\")), op=\"or\", "
     "right=BinOp@1:15(left=BinOp@1:15(left=Var@1:15(name=\"c\"), op=\"and\", right=Var@1:21(name=\"d\")), "
     "op=\"and\", right=Var@1:26(name=\"e\"))))"},
    {"r = a == b != c;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=BinOp@1:5(left=BinOp@1:5(left=Var@1:5(name=\"a\"), "
     "op=\"==\", right=Var@1:10(name=\"b\")), op=\"!=\", right=Var@1:15(name=\"c\")))"},
    {"r = a < b <= c > d >= e;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), "
     "value=BinOp@1:5(left=BinOp@1:5(left=BinOp@1:5(left=BinOp@1:5(left=Var@1:5(name=\"a\"), op=\"<\", "
     "right=Var@1:9(name=\"b\")), op=\"<=\", right=Var@1:14(name=\"c\")), op=\">\", "
     "right=Var@1:18(name=\"d\")), op=\">=\", right=Var@1:23(name=\"e\")))"},
    {"r = a + b - c * d / e % f;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=BinOp@1:5(left=BinOp@1:5(left=Var@1:5(name=\"a\"), "
     "op=\"+\", right=Var@1:9(name=\"b\")), op=\"-\", "
     "right=BinOp@1:13(left=BinOp@1:13(left=BinOp@1:13(left=Var@1:13(name=\"c\"), op=\"*\", "
     "right=Var@1:17(name=\"d\")), op=\"/\", right=Var@1:21(name=\"e\")), op=\"%\", "
     "right=Var@1:25(name=\"f\"))))"},
    {"r = -a * b;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=BinOp@1:6(left=UnaryOp@1:6(op=\"-\", "
     "operand=Var@1:6(name=\"a\")), op=\"*\", right=Var@1:10(name=\"b\")))"},
    {"r = !a.b;",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=UnaryOp(op=\"not\", "
     "operand=MemberAccess(obj=Var@1:6(name=\"a\"), member=\"b\")))"},
    {"r = [1, [], {}];",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=ListLiteral(items=[Literal@1:6(1), ListLiteral(items=[]), "
     "DictLiteral(entries=[])]))"},
    {"r = {\"k\": 1, a: b};",
     "Assign@1:1(target=Var@1:1(name=\"r\"), "
     "value=DictLiteral(entries=[DictEntry@1:6(key=Literal@1:6(\"k\"), value=Literal@1:11(1)), "
     "DictEntry@1:14(key=Var@1:14(name=\"a\"), value=Var@1:17(name=\"b\"))]))"},
    {"r = f()(1);",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=FuncCall@1:5(func=FuncCall@1:5(func=Var@1:5(name=\"f\"), "
     "args=[]), args=[Literal@1:9(1)]))"},
    {"r = o.m(1).n[2];",
     "Assign@1:1(target=Var@1:1(name=\"r\"), "
     "value=IndexAccess(obj=MemberAccess(obj=FuncCall@1:5(func=MemberAccess(obj=Var@1:5(name=\"o\"), "
     "member=\"m\"), args=[Literal@1:9(1)]), member=\"n\"), index=Literal@1:14(2)))"},
    {"r = (o.m)(1);",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=FuncCall(func=MemberAccess(obj=Var@1:6(name=\"o\"), "
     "member=\"m\"), args=[Literal@1:11(1)]))"},
    {"r = [true, false, null, this];",
     "Assign@1:1(target=Var@1:1(name=\"r\"), value=ListLiteral(items=[Literal(true), Literal(false), "
     "Literal(null), ThisRef()]))"},
    {"{} let z = 1; {}", "VarDecl@1:8(name=\"z\", type_ref=_, value=Literal@1:12(1))"},
};

// Every row is checked even after a mismatch, and the failing source is attached to its message.
// The rows also fix where positions come from. A unary operator takes its operand's position: in
// print(-x) the minus is column 7 but the UnaryOp is at 1:8. Postfix ++ and -- reuse the target's
// position for their Literal 1.
TEST(TreeShapes, EveryRuleBuildsItsNodesWithTheirPositions) {
  for (const ShapeCase& c : kShapes) {
    EXPECT_EQ(statements_of(c.source), c.tree) << "source: " << c.source;
  }
}

// Each row: an expression and the same expression with its grouping written out. Both must build
// the same tree (positions aside), in an expression statement (which cannot begin with `{`), as an
// assigned value and in a for-loop's header, so the three copies of the expression grammar are held
// to the same grouping.
const std::pair<const char*, const char*> kGroupings[] = {
    {"a ? b : c ? d : e", "a ? b : (c ? d : e)"},
    {"a ? b ? c : d : e", "a ? (b ? c : d) : e"},
    {"a ?? b ? c ?? d : e ?? f", "(a ?? b) ? (c ?? d) : (e ?? f)"},
    {"a or b ?? c or d", "(a or b) ?? (c or d)"},
    {"a and b || c && d", "(a and b) || (c && d)"},
    {"a == b and c != d", "(a == b) and (c != d)"},
    {"a < b == c >= d", "(a < b) == (c >= d)"},
    {"a + b < c - d", "(a + b) < (c - d)"},
    {"a * b + c % d", "(a * b) + (c % d)"},
    {"a - b - c", "(a - b) - c"},
    {"a / b / c", "(a / b) / c"},
    {"-a * -b", "(-a) * (-b)"},
    {"!a == not b", "(!a) == (not b)"},
    {"- -a - b", "(-(-a)) - b"},
    {"not a ?? b", "(not a) ?? b"},
    {"-a.b(c)[d]", "-(((a.b)(c))[d])"},
    {"a ? b : c + d * e", "a ? b : (c + (d * e))"},
    {"a + b ? c : d", "(a + b) ? c : d"},
    {"f(a ? b : c, d + e) * [g or h][0]", "(f((a ? b : c), (d + e))) * (([(g or h)])[0])"},
};

// The tree with every "@line:column" taken out.
std::string without_positions(const std::string& tree) {
  // Copies the tree, dropping each '@' together with the digits and colons right after it:
  // "Var@1:5(name=" becomes "Var(name=".
  std::string out;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (tree[i] == '@') {
      while (i + 1 < tree.size() && (std::isdigit(static_cast<unsigned char>(tree[i + 1])) || tree[i + 1] == ':')) ++i;
    } else {
      out += tree[i];
    }
  }
  return out;
}

// Each pair is tried in three forms, with '%' replaced by the expression. Positions are stripped
// before comparing because the written parentheses shift every later column. The parentheses
// themselves build no node, as the (o.m)(1) row of kShapes shows, so both versions must otherwise
// dump identically.
TEST(TreeShapes, OperatorsGroupByPrecedenceAndAssociativity) {
  for (const auto& [plain, grouped] : kGroupings) {
    // The for form puts the expression in the init slot with condition and update left empty,
    // which exercises the header copy of the expression grammar.
    for (const std::string& form : {std::string("%;"), std::string("r = %;"), std::string("for (%;;) {}")}) {
      auto with = [&](const char* expression) {
        std::string source = form;
        // Each form holds exactly one '%', so a single replacement is enough.
        source.replace(source.find('%'), 1, expression);
        // Each form builds exactly one statement, so the whole statement list is compared.
        return without_positions(statements_of(source));
      };
      EXPECT_EQ(with(plain), with(grouped)) << "source: " << plain;
    }
  }
}

// Comments and empty brace pairs build no statement, whether at top level or inside a function
// body.
TEST(TreeShapes, EmptyTextAndEmptyBracesBuildNothing) {
  // Empty source yields a program with no statements rather than a syntax error.
  EXPECT_EQ(statements_of(""), "");
  EXPECT_EQ(statements_of("  // only a comment\n/* and another */\n"), "");
  EXPECT_EQ(statements_of("{}\n{}"), "");
  // The nested empty block is dropped as well, leaving body=[].
  EXPECT_EQ(statements_of("func f() { {} }"), "FuncDecl@1:6(name=\"f\", params=[], return_type=_, body=[])");
}

// Each statement's position is pinned exactly, so every rule for counting lines and columns shows
// in one expected string.
TEST(TreeShapes, PositionsCountLinesAtLineFeedsAndColumnsInCodePoints) {
  // "é" and "😀" are one column each, a tab is one column, a form feed is no line break.
  // Comments count the same way; long indentation is skipped eight spaces at a time.
  std::string source =
      "let s = \"é😀\"; let t = 1;\n\tx = 2;\f y = 3;\r\n  z = 4;\n/* ü */ v = 5;\n        \t   w = 6;";
  EXPECT_EQ(statements_of(source),
            "VarDecl@1:5(name=\"s\", type_ref=_, value=Literal@1:9(\"é😀\")), "
            "VarDecl@1:19(name=\"t\", type_ref=_, value=Literal@1:23(1)), "
            "Assign@2:2(target=Var@2:2(name=\"x\"), value=Literal@2:6(2)), "
            "Assign@2:10(target=Var@2:10(name=\"y\"), value=Literal@2:14(3)), "
            "Assign@3:3(target=Var@3:3(name=\"z\"), value=Literal@3:7(4)), "
            "Assign@4:9(target=Var@4:9(name=\"v\"), value=Literal@4:13(5)), "
            "Assign@5:13(target=Var@5:13(name=\"w\"), value=Literal@5:17(6))");
  // A byte-order mark at the very start is white space that still takes column 1.
  EXPECT_EQ(statements_of("\xEF\xBB\xBFx = 1;"),
            "Assign@1:2(target=Var@1:2(name=\"x\"), value=Literal@1:6(1))");
}

// Type names such as int are ordinary identifiers, and a keyword at the start of a longer name
// (lets, iff) does not match; only the keyword let itself, used as a name, fails.
TEST(TreeShapes, KeywordsAreReservedButTypeNamesAreNot) {
  EXPECT_EQ(statements_of("int = date;"),
            "Assign@1:1(target=Var@1:1(name=\"int\"), value=Var@1:7(name=\"date\"))");
  EXPECT_EQ(statements_of("lets = iff;"),
            "Assign@1:1(target=Var@1:1(name=\"lets\"), value=Var@1:8(name=\"iff\"))");
  // Rejection surfaces as a thrown TavroSyntaxErrors, not as an empty statement list.
  EXPECT_THROW(statements_of("let = 1;"), frontend::TavroSyntaxErrors);
}

// Every keyword must be rejected as a variable name, while five near misses of it must parse as
// plain names, each with and without text after the statement.
TEST(TreeShapes, EveryKeywordIsReservedOnlyAsAWholeWord) {
  const char* keywords[] = {"and",     "break", "case",  "catch",  "class",  "const",   "constructor",
                            "continue", "default", "dict", "do",   "else",   "extends", "false",
                            "finally", "for",   "func",  "if",     "import", "in",      "let",
                            "list",    "not",   "null",  "or",     "print",  "return",  "switch",
                            "this",    "true",  "try",   "while"};
  // Near the end of the text the lexer compares names byte by byte, elsewhere by 8-byte words.
  for (const std::string ending : {"", " // and more text after the statement"}) {
    // The keyword itself in the name's place has to throw.
    for (const std::string keyword : keywords) {
      EXPECT_THROW(statements_of("let " + keyword + " = 1;" + ending), frontend::TavroSyntaxErrors) << keyword;
      // Other lengths, and the same first letter, last letter and length (one letter capitalized).
      std::string second_capital = keyword;
      // Every keyword has at least two letters, so indexes 1 and size - 2 both exist; for "do" the
      // near misses are "dos", "_do", "d", "dO" and "Do".
      second_capital[1] = static_cast<char>(std::toupper(second_capital[1]));
      std::string next_to_last_capital = keyword;
      next_to_last_capital[keyword.size() - 2] = static_cast<char>(std::toupper(keyword[keyword.size() - 2]));
      for (const std::string& name : {keyword + "s", "_" + keyword, keyword.substr(0, keyword.size() - 1),
                                      second_capital, next_to_last_capital}) {
        // The value sits at column 8 plus the name's length: "let " takes columns 1 to 4, the name
        // starts at 5, and " = " adds three more. For "ands", the 1 is therefore at column 12.
        EXPECT_EQ(statements_of("let " + name + " = 1;" + ending),
                  "VarDecl@1:5(name=\"" + name + "\", type_ref=_, value=Literal@1:" +
                      std::to_string(8 + name.size()) + "(1))")
            << name;
      }
    }
  }
}

// parse_expression starts from the expression rule itself, so, unlike an expression statement, it
// accepts a leading {, here a dictionary literal indexed by b.
TEST(TreeShapes, ExpressionStartSymbolParsesOneExpression) {
  ast::Arena arena;
  // DictLiteral and IndexAccess carry no position, while the entry takes its key's.
  EXPECT_EQ(
      dump(frontend::parse_expression("{a: 1}[b]", arena)),
      "IndexAccess(obj=DictLiteral(entries=[DictEntry@1:2(key=Var@1:2(name=\"a\"), value=Literal@1:5(1))]), "
      "index=Var@1:8(name=\"b\"))");
  // An assignment is a statement, not an expression, so "x = 1" is rejected.
  EXPECT_THROW(frontend::parse_expression("x = 1", arena), frontend::TavroSyntaxErrors);
  // Empty input contains no expression at all, so it fails as well instead of returning a null
  // node.
  EXPECT_THROW(frontend::parse_expression("", arena), frontend::TavroSyntaxErrors);
}

}  // namespace
}  // namespace tavro::testing
