// Expression typing: names, this, members, indexes, literals, operators, the conditional, calls.
#include <gtest/gtest.h>

#include "semantic_cases.hpp"

using tavro::testing::expect_semantics;
using tavro::testing::expect_types;

TEST(Expressions, NamesOfFunctionsAndClassesAreCallables) {
  expect_types({
      {"", "max", "callable:max"},
      {"func helper() { }", "helper", "callable:helper"},
      {"class Box { }", "Box", "callable_class:Box"},
      {"class Box { func open(): int { return 1; } }\nlet b = Box();", "b.open", "bound_method:Box:open"},
      // The class part is the object's class, not the class that declares the method.
      {"class A { func f() { } }\nclass B extends A { }", "B().f", "bound_method:B:f"},
      {"let xs = [1];", "xs.append", "bound_builtin:list:append"},
      {"let m = {\"a\": 1};", "m.get", "bound_builtin:dict:get"},
      {"", "\"s\".upper", "bound_builtin:string:upper"},
  });
  expect_semantics({
      // A local named like a built-in is still the built-in.
      {"func f() { let max = 1; print(max + 1); }",
       "Line 1, column 31: Invalid arithmetic operation between callable:max and int"},
      // Variables are never callable.
      {"let g = 1;\ng();", "Line 2, column 1: Unknown function or class: 'g'"},
      {"let g = max;\ng(1, 2);", "Line 2, column 1: Unknown function or class: 'g'"},
      {"let xs = [1];\nxs[0](2);", "Line 2, column 1: Expression is not callable"},
      {"let s = (max)(1, 2.5);\nlet n: int = s;",
       "Line 2, column 5: Cannot initialize 'n' of type int with float"},
  });
}

TEST(Expressions, ThisMembersAndIndexes) {
  expect_semantics({
      {"print(this);", "Use of 'this' outside of a class"},
      {"class A { let n: int = 1; }\nprint(A().m);", "Member 'm' does not exist in 'A'"},
      {"class A { let n: int = 1; }\nA().m();", "Line 2, column 1: Method 'm' does not exist in 'A'"},
      // A field cannot be called.
      {"class A { let n: int = 1; }\nA().n();", "Line 2, column 1: Method 'n' does not exist in 'A'"},
      {"let a: any = 1;\na.foo();", "Line 2, column 1: Cannot call member 'foo' on type any"},
      {"let d = today();\nd.year();", "Line 2, column 1: Cannot call member 'year' on type date"},
      {"let s = \"abc\";\nprint(s[0]);", "Line 2, column 7: Indexing only applies to list/dict, not string"},
      {"let xs = [1];\nprint(xs[1.5]);", "Line 2, column 10: List index must be int, not float"},
      {"let m = {1: \"a\"};\nprint(m[\"k\"]);",
       "Line 2, column 9: Incompatible dictionary key type: expected int but got string"},
  });
  expect_types({
      // Unknown members of built-in values, and any member of untyped values, are any.
      {"", "\"abc\".length", "any"},
      {"let a: any = 1;", "a.whatever", "any"},
      {"let d = today();", "d.year", "any"},
      {"let xs: list<string> = [];", "xs[0]", "string"},
      {"let m: dict<string, list<int>> = {};", "m[\"k\"]", "list<int>"},
      {"let a: any = 1;\nlet xs = [1.5];", "xs[a]", "float"},
  });
}

TEST(Expressions, ListAndDictionaryLiterals) {
  expect_types({
      {"", "[]", "list<any>"},
      {"", "[1, 2.5]", "list<any>"},
      {"", "[2.5, 1]", "list<float>"},
      {"", "[null, null]", "list<null>"},
      {"class A { }\nclass B extends A { }", "[A(), B()]", "list<A>"},
      {"", "{}", "dict<any, any>"},
      {"", "{\"a\": 1, \"b\": \"x\"}", "dict<string, any>"},
      {"", "{1: [1.5], 2: []}", "dict<int, any>"},
  });
  // Keys are typed before values.
  expect_semantics(
      {{"let m = {\"a\": nope1, nope2: 1};", "Line 1, column 22: Undeclared variable: 'nope2'"}});
}

TEST(Expressions, Operators) {
  expect_types({
      {"", "\"a\" + 1", "string"},
      {"", "1 + \"a\"", "string"},
      {"", "true + \"a\"", "string"},
      {"", "1 + 2.5", "float"},
      {"", "7 / 2", "int"},
      {"let a: any = 1;", "2.5 * a", "float"},
      {"let a: any = 1;", "1 % a", "any"},
      {"", "\"a\" < 1", "bool"},
      {"", "null ?? 1", "int"},
      {"", "1 ?? \"s\"", "int"},
      {"let a: any = 1;", "a ?? 1", "any"},
      {"", "-2.5", "float"},
      {"", "!true", "bool"},
      {"", "not true", "bool"},
  });
  expect_semantics({
      {"print(true + 1);", "Invalid arithmetic operation between bool and int"},
      {"let t = true;\nprint(t + 1);", "Line 2, column 7: Invalid arithmetic operation between bool and int"},
      {"let s = \"a\";\nprint(s - 1);",
       "Line 2, column 7: Invalid arithmetic operation between string and int"},
      {"let n = 1;\nprint(n and true);",
       "Line 2, column 7: Logical operator and requires bool, not int and bool"},
      {"let n = 1;\nprint(true || n);", "Logical operator or requires bool, not bool and int"},
      {"let n = 1;\nprint(!n);", "Line 2, column 8: Operator 'not' requires bool, not int"},
      {"let s = \"a\";\nprint(-s);", "Line 2, column 8: Operator '-' requires int/float, not string"},
  });
}

TEST(Expressions, Conditional) {
  expect_types({
      {"", "true ? 1 : 2.5", "float"},
      {"", "true ? 2.5 : 1", "float"},
      {"", "true ? 1 : \"s\"", "any"},
      // null fits neither string nor the other way round.
      {"let b = true;", "b ? \"x\" : null", "any"},
  });
  expect_semantics({
      {"class A { }\nlet a: A = true ? null : A();\nlet n: int = true ? null : A();",
       "Line 3, column 5: Cannot initialize 'n' of type int with A"},
      {"let n = 1;\nprint(n ? 1 : 2);", "Line 2, column 7: Ternary condition must be bool, not int"},
  });
}

TEST(Expressions, CallsCheckTheCountBeforeAnyArgument) {
  const std::string shapes =
      "class Shape { constructor(w: int, h: float) { } func scale(f: float): float { return f; } }\n"
      "func area(w: int, h: int): int { return w * h; }\n";
  expect_semantics({
      // The count is reported even when an argument names nothing.
      {shapes + "Shape(undeclared);",
       "Line 3, column 1: Incorrect number of arguments for class 'Shape': 1 != 2"},
      {shapes + "area(undeclared);", "Line 3, column 1: Incorrect number of arguments for 'area': 1 != 2"},
      {shapes + "Shape(1, 2).scale();",
       "Line 3, column 1: Incorrect number of arguments for 'scale': 0 != 1"},
      // Constructor arguments are checked under the constructor's own name.
      {shapes + "Shape(\"w\", 2);",
       "Line 3, column 1: Incompatible argument in '__init__': expected int but got string"},
      {shapes + "Shape(1, 2);\narea(1, 2.5);",
       "Line 4, column 1: Incompatible argument in 'area': expected int but got float"},
      // Arguments after the first mismatch are not typed.
      {shapes + "area(\"x\", undeclared);",
       "Line 3, column 1: Incompatible argument in 'area': expected int but got string"},
      {shapes + "let s: Shape = Shape(1, 2);\nlet f: string = s.scale(2);",
       "Line 4, column 5: Cannot initialize 'f' of type string with float"},
      {"foo();", "Line 1, column 1: Unknown function or class: 'foo'"},
  });
}

TEST(Expressions, BareMethodCallsAndFieldNamesInsideClasses) {
  expect_semantics({
      // A bare method call inside a class is a call on this, checked against the method.
      {"class A { func f(n: int) { } func g() { f(\"x\"); } }",
       "Line 1, column 41: Incompatible argument in 'f': expected int but got string"},
      {"class A { func f(n: int) { } }\nclass B extends A { func g() { f(); } }",
       "Line 2, column 32: Incorrect number of arguments for 'f': 0 != 1"},
      {"class A { func f(): int { return 1; } func g() { let s: string = f(); } }",
       "Line 1, column 54: Cannot initialize 's' of type string with int"},
      // Outside a class the same call names nothing.
      {"class A { func f() { } }\nf();", "Line 2, column 1: Unknown function or class: 'f'"},
      // A function of the table wins over a method of the same name.
      {"func helper(s: string) { }\nclass A { func helper(n: int) { } func g() { helper(1); } }",
       "Line 2, column 46: Incompatible argument in 'helper': expected string but got int"},
      // Fields are names in the class's methods, constructor and field initialisers.
      {"class A { let n: int = 1; constructor() { let s: string = n; } }",
       "Line 1, column 47: Cannot initialize 's' of type string with int"},
      {"class A { let n: int = 1; func m() { n = \"s\"; } }",
       "Line 1, column 38: Cannot assign string to variable 'n' of type int"},
  });
}

TEST(Expressions, ErrorsInsideInterpolationsAreAtTheirPlaceInTheFile) {
  expect_semantics({
      {"let total = 3;\n\nprint(\"total: ${totl}\");", "Line 3, column 17: Undeclared variable: 'totl'"},
      {"let a = 1;\nlet s = \"value: ${ a + missing }\";", "Line 2, column 24: Undeclared variable: 'missing'"},
      // Columns count characters.
      {"let s = \"\xc3\xa9\xe2\x9c\x93 ${1} ${ 'in' + nope }\";", "Line 1, column 28: Undeclared variable: 'nope'"},
      {"let n = 1;\nprint(\"${n} and ${n.upper()}\");", "Line 2, column 19: Cannot call member 'upper' on type int"},
      // An escape after the expression leaves its column known; one before it, not: the string token.
      {"let s = \"${zz} \\t\";", "Line 1, column 12: Undeclared variable: 'zz'"},
      {"let ok = 1;\nlet s = \"${ok} \\u00e9 ${zz}\";", "Line 2, column 9: Undeclared variable: 'zz'"},
  });
}
