// Program registration, hierarchy checks and every statement rule.
#include <gtest/gtest.h>

#include "semantic_cases.hpp"
#include "support/tool.hpp"

using tavro::testing::expect_semantics;
using tavro::testing::expect_types;

TEST(Program, GlobalNamesAreRegisteredOnce) {
  expect_semantics({
      {"func max(a: int, b: int): int { return a; }", "Line 1, column 6: Global symbol redeclared: 'max'"},
      {"class len { }", "Line 1, column 7: Global symbol redeclared: 'len'"},
      {"func date() { }", "Line 1, column 6: Global symbol redeclared: 'date'"},
      {"func f() { }\nclass f { }", "Line 2, column 7: Global symbol redeclared: 'f'"},
      {"class f { }\nfunc f() { }", "Line 2, column 6: Global symbol redeclared: 'f'"},
      // A variable may share a function's name.
      {"func f() { }\nlet f = 1;", ""},
  });
}

TEST(Program, DeclarationsAreKnownBeforeTheyAppearButVariablesAreNot) {
  expect_semantics({
      {"func main() { helper(); let b = Box(); }\nfunc helper() { }\nclass Box { }", ""},
      {"func show() { print(later); }\nlet later = 1;", "Line 1, column 21: Undeclared variable: 'later'"},
      {"let early = 1;\nfunc show() { print(early); }", ""},
  });
}

TEST(Program, BaseClassesMustExistAndFormNoCycle) {
  expect_semantics({
      {"class B extends A { }\nclass A { }", ""},
      {"class B extends Missing { }", "Base class 'Missing' does not exist for 'B'"},
      {"class A extends B { }\nclass B extends A { }", "Cyclic inheritance detected involving 'A'"},
      {"class B extends A { }\nclass A extends B { }", "Cyclic inheritance detected involving 'B'"},
      // The first class whose chain reaches a cycle is named, even off the cycle.
      {"class C extends A { }\nclass A extends B { }\nclass B extends A { }",
       "Cyclic inheritance detected involving 'C'"},
      {"class S extends S { }", "Cyclic inheritance detected involving 'S'"},
      // Missing bases are reported before cycles.
      {"class A extends A { }\nclass B extends Nope { }", "Base class 'Nope' does not exist for 'B'"},
  });
}

TEST(Statements, DeclarationsAndEmptyLiterals) {
  expect_semantics({
      {"let xs: list<int> = [];\nlet m: dict<string, int> = {};", ""},
      {"let a: any = 1;\nlet xs: list<int> = [a];",
       "Line 2, column 5: Cannot initialize 'xs' of type list<int> with list<any>"},
      {"let xs: list<int> = {};",
       "Line 1, column 5: Cannot initialize 'xs' of type list<int> with dict<any, any>"},
      // Assignment takes the same exception, argument passing and returning do not.
      {"let xs: list<string> = [\"a\"];\nxs = [];\nlet m: dict<string, int> = {\"a\": 1};\nm = {};", ""},
      {"func f(xs: list<int>) { }\nf([]);",
       "Line 2, column 1: Incompatible argument in 'f': expected list<int> but got list<any>"},
      {"func f(): list<int> { return []; }",
       "Incompatible return type: expected list<int> but got list<any>"},
      // An untyped declaration takes the value's type, null included.
      {"let x = null;\nx = 1;", "Line 2, column 1: Cannot assign int to variable 'x' of type null"},
      // The initialiser still sees an outer variable of the same name.
      {"let x = 1;\nif (true) { let x: string = x; }",
       "Line 2, column 17: Cannot initialize 'x' of type string with int"},
  });
}

TEST(Statements, CompoundAssignmentsAndIncrements) {
  expect_semantics({
      {"let i: int = 1;\ni++;\ni -= 2;\ni *= 3;", ""},
      {"let i: int = 1;\ni += 1.5;",
       "Line 2, column 1: Cannot apply '+=': target type int is incompatible with result float"},
      {"let s: string = \"a\";\ns++;", ""},
      {"let b: bool = true;\nb += 1;", "Line 2, column 1: Invalid arithmetic operation between bool and int"},
      {"let f: float = 1.0;\nf /= 2;", ""},
  });
}

TEST(Statements, ConditionsMustBeBool) {
  expect_semantics({
      {"if (1) { }", "Line 1, column 5: if condition must be bool, not int"},
      {"if (true) { } else if (\"s\") { }", "Line 1, column 24: else if condition must be bool, not string"},
      {"while (1.5) { }", "Line 1, column 8: while condition must be bool, not float"},
      {"do { } while (null);", "do-while condition must be bool, not null"},
      {"for (let i = 0; i; i++) { }", "Line 1, column 17: for condition must be bool, not int"},
      {"let a: any = 1;\nif (a) { } while (a) { } for (;;) { break; }", ""},
      // The do-while condition cannot see the body's names.
      {"do { let done = true; } while (done);", "Line 1, column 32: Undeclared variable: 'done'"},
  });
}

TEST(Statements, Loops) {
  expect_semantics({
      {"let m: dict<string, int> = {\"a\": 1};\nfor (k in m) { let n: int = k; }",
       "Line 2, column 20: Cannot initialize 'n' of type int with string"},
      {"let xs: list<float> = [1.5];\nfor (x in xs) { let n: int = x; }",
       "Line 2, column 21: Cannot initialize 'n' of type int with float"},
      {"for (c in \"abc\") { }", "Line 1, column 6: for-in requires list or dict, not string"},
      {"let a: any = 1;\nfor (x in a) { x.anything(); }",
       "Line 2, column 16: Cannot call member 'anything' on type any"},
      {"for (x in [1]) { let x = 2; }", "Line 1, column 22: Redeclaration of 'x' in the same scope"},
      // The body of a for loop has its own scope below the header's.
      {"for (let i = 0; i < 3; i++) { let i = \"s\"; }", ""},
      {"for (let i = 0; i < 3; i++) { }\nprint(i);", "Line 2, column 7: Undeclared variable: 'i'"},
  });
}

TEST(Statements, BreakContinueAndReturn) {
  expect_semantics({
      {"break;", "break outside of a loop"},
      {"continue;", "continue outside of a loop"},
      // A switch is not a loop.
      {"switch (1) { case 1: break; }", "break outside of a loop"},
      {"while (true) { switch (1) { case 1: break; } }", ""},
      {"func f() { for (x in [1]) { if (x > 0) { continue; } } }", ""},
      {"return 1;", "Line 1, column 8: return outside of a function"},
      {"func f(): int { return; }", "Incompatible return type: expected int but got void"},
      {"func f(): int { return \"s\"; }",
       "Line 1, column 24: Incompatible return type: expected int but got string"},
      {"func f(): float { return 1; }\nfunc g() { return \"any\"; }\nfunc h() { return; }", ""},
      {"class A { constructor() { return 1; } }",
       "Line 1, column 34: Incompatible return type: expected void but got int"},
  });
}

TEST(Statements, SwitchAndTry) {
  expect_semantics({
      {"switch (1) { case \"a\": print(1); }",
       "Line 1, column 19: Incompatible case type: switch is int but case is string"},
      // Cases may be wider or narrower than the value.
      {"switch (1) { case 1.5: print(1); default: print(2); }\nlet f = 1.5;\nswitch (f) { case 1: print(1); "
       "}",
       ""},
      {"let a: any = 1;\nswitch (a) { case \"x\": print(1); case 2: print(2); }", ""},
      {"switch (1) { case 1: let x = 1; case 2: let x = \"s\"; }", ""},
      {"try { let x = 1; } catch (e) { let e = 2; }",
       "Line 1, column 36: Redeclaration of 'e' in the same scope"},
      {"try { let x = 1; } catch (e) { print(e); e = 1; } finally { let x = 2; }", ""},
  });
}

TEST(Statements, FunctionAndClassScopes) {
  expect_semantics({
      {"func f(a: int, a: string) { }", "Line 1, column 6: Redeclaration of 'a' in the same scope"},
      {"func f(a: int) { let a = 2; }", "Line 1, column 22: Redeclaration of 'a' in the same scope"},
      {"class A { constructor(a: int, a: int) { } }", "Redeclaration of 'a' in the same scope"},
      {"class A { func m(a: int, a: int) { } }", "Line 1, column 16: Redeclaration of 'a' in the same scope"},
      // Parameters and locals of a method hide fields; `this` is always the current object.
      {"class A { let n: int = 0; func m(n: string) { let s: string = n; let k: int = this.n; } }", ""},
  });
}

TEST(Statements, FieldsInClassBodies) {
  expect_semantics({
      {"class A { let n: int = \"s\"; }",
       "Line 1, column 15: Cannot initialize field 'n' of type int with string"},
      {"class A { let xs: list<int> = []; let m: dict<string, A> = {}; let a: A = null; }", ""},
      // An initialiser may read another field by its bare name.
      {"class A { let a: int = 1; let b: string = a; }",
       "Line 1, column 31: Cannot initialize field 'b' of type string with int"},
      // A subclass that declares a field again: the bare name keeps the base's type, while a
      // member access through `this` finds the subclass's own declaration.
      {"class A { let v: int = 0; }\nclass B extends A { let v: string = \"s\"; func m() { let k: int = v; } "
       "}",
       ""},
      {"class A { let v: int = 0; }\nclass B extends A { let v: string = \"s\"; func m() { let k: int = "
       "this.v; } }",
       "Line 2, column 57: Cannot initialize 'k' of type int with string"},
      // Constant fields cannot be assigned, not even in the constructor.
      {"class A { const c: int = 1; constructor() { this.c = 2; } }", "Cannot assign to const field: 'c'"},
      {"class A { const c: int = 1; constructor() { c = 2; } }",
       "Line 1, column 45: Cannot assign to const variable: 'c'"},
  });
}

TEST(Statements, AssignmentTargets) {
  const std::string point = "class P { let x: int = 0; func m() { } }\nlet p = P();\n";
  // A member access has no position, so messages raised at it have no prefix.
  expect_semantics({
      {point + "p.x = 5;\np.x = null;", "Cannot assign null to member 'x' of type int"},
      {point + "p.y = 1;", "Member 'y' does not exist in class 'P'"},
      {point + "p.m = 1;", "Member 'm' does not exist in class 'P'"},
      {"let a: any = 1;\na.x = 1;", "Cannot assign to member of type any"},
      {"let a: any = 1;\na[0] = 1;", "Line 2, column 1: Indexing only applies to list/dict, not any"},
      {"let s = \"abc\";\ns[0] = \"x\";", "Line 2, column 1: Indexing only applies to list/dict, not string"},
      {"let xs = [1];\nxs[\"0\"] = 1;", "Line 2, column 4: List index must be int, not string"},
      {"let xs = [1];\nxs[0] = \"s\";", "Line 2, column 1: Cannot assign string to a list of int"},
      {"let xs = [1.5];\nxs[0] = 1;\nlet m: dict<string, float> = {};\nm[\"k\"] = 2;", ""},
      {"let m = {\"a\": 1};\nm[1] = 1;",
       "Line 2, column 3: Incompatible dictionary key type: expected string but got int"},
      {"let m = {\"a\": 1};\nm[\"b\"] = true;",
       "Line 2, column 1: Cannot assign bool to dictionary with values of int"},
      // An empty literal takes the type of the element it is stored into.
      {"let grid: list<list<int>> = [[1]];\ngrid[0] = [];", ""},
      // A variable that shares a function's name can still be assigned.
      {"func f() { }\nlet f = 1;\nf = 2;", ""},
  });
}

TEST(Program, ImportedDeclarationsTakePartInRegistration) {
  // Imported statements stand in place of their import, and positions in them refer to the
  // imported file, which the message does not name.
  tavro::testing::TempDir dir;
  dir.write("lib.tavro", "func shared() { }\nfunc broken() {\n  let n: int = \"s\";\n}");
  auto main_file = dir.write("main.tavro", "import \"lib\";\n\n\nfunc shared() { }");
  auto result = tavro::testing::run_tavro({"compile", main_file.string()});
  EXPECT_EQ(result.err, "Semantic error: Line 4, column 6: Global symbol redeclared: 'shared'\n");
  EXPECT_EQ(result.status, 1);

  dir.write("main.tavro", "import \"lib\";");
  result = tavro::testing::run_tavro({"compile", main_file.string()});
  EXPECT_EQ(result.err, "Semantic error: Line 3, column 7: Cannot initialize 'n' of type int with string\n");
  EXPECT_EQ(result.status, 1);
}
