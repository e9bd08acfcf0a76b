// Built-in functions and the string, list and dictionary methods: argument counts (always checked
// first), argument tests (exact or fit) and result types.
#include <gtest/gtest.h>

#include "semantic_cases.hpp"

using tavro::testing::expect_semantics;
using tavro::testing::expect_types;

namespace {
// A variable declared any but holding an int; cases that pass `a` use it to show that an any
// argument passes every argument test, and that for most numeric built-ins it turns the result
// into any.
const std::string kAny = "let a: any = 1;";
}

// Table entries (len, str, int, float, bool, type_of) share one rule: exactly one argument, any
// type accepted.
TEST(BuiltinFunctions, TableEntriesTakeOneArgumentOfAnyType) {
  // The count message reads "given != expected", so len(1, 2) reports 2 != 1; type_of's undeclared
  // first argument goes unreported because the count fails first.
  expect_semantics({
      // `print` itself is a statement keyword; the other table entries follow its row's rule.
      {"len();", "Line 1, column 1: Incorrect number of arguments for 'len': 0 != 1"},
      {"len(1, 2);", "Line 1, column 1: Incorrect number of arguments for 'len': 2 != 1"},
      {"type_of(undeclared, 2);", "Line 1, column 1: Incorrect number of arguments for 'type_of': 2 != 1"},
      {"print(len(1));\nprint(str(null));\nprint(int(\"3\"));", ""},
  });
  // Each case gives setup source, an expression, and the type name it should get; the conversions
  // yield their own named type, and type_of yields string.
  expect_types({
      {"", "len(5)", "int"},
      {"", "str(1)", "string"},
      {"", "float(\"1.5\")", "float"},
      {"", "bool(1)", "bool"},
      {"", "type_of(1)", "string"},
      {"let xs = [1];", "xs.clear()", "void"},
  });
}

// Numeric built-ins have hand-written messages rather than the table's "Incorrect number of
// arguments" form, and each one names the type it rejected.
TEST(BuiltinFunctions, NumericRules) {
  // random shows the order inside one call: a wrong count wins outright, but with the right count
  // both arguments are typed first, so an undeclared second argument is reported at its own column
  // before the float first argument is tested.
  expect_semantics({
      {"abs(\"s\");", "Line 1, column 1: abs requires int or float, not string"},
      {"abs();", "Line 1, column 1: abs requires exactly 1 argument"},
      {"round(1, 2);", "Line 1, column 1: round requires exactly 1 argument"},
      {"floor(null);", "Line 1, column 1: floor requires int or float, not null"},
      {"sqrt(true);", "Line 1, column 1: sqrt requires int or float, not bool"},
      {"random(1, 2.5);", "Line 1, column 1: random requires int arguments, not int and float"},
      // Both arguments are typed before either is tested.
      {"random(1.5, undeclared);", "Line 1, column 13: Undeclared variable: 'undeclared'"},
      {"random(1);", "Line 1, column 1: random requires exactly 2 arguments: min and max"},
      {"max(1);", "Line 1, column 1: max requires exactly 2 arguments"},
      {"pow(\"2\", 3);", "Line 1, column 1: pow requires numeric arguments, not string and int"},
      {"log(1, 2, 3);", "Line 1, column 1: log requires 1 or 2 arguments: log(value) or log(value, base)"},
      {"log(\"e\");", "Line 1, column 1: log requires numeric arguments, not string"},
      {"log(10, \"b\");", "Line 1, column 1: log requires numeric arguments, not string"},
  });
  // abs keeps int or float, round and ceil give int, sqrt gives float, and max(1, 2.5) widens to
  // float; an any argument makes the result any, except log, which is float whatever it gets.
  expect_types({
      {"", "abs(-2.5)", "float"},
      {"", "abs(2)", "int"},
      {kAny, "abs(a)", "any"},
      {"", "round(2.5)", "int"},
      {kAny, "round(a)", "any"},
      {"", "ceil(1)", "int"},
      {"", "random(1, 6)", "int"},
      {kAny, "random(a, 6)", "any"},
      {"", "max(1, 2.5)", "float"},
      {kAny, "min(1, a)", "any"},
      {"", "pow(2, 3)", "int"},
      {"", "sqrt(4)", "float"},
      {kAny, "sin(a)", "any"},
      {kAny, "log(a)", "float"},
      {"", "log(8, 2)", "float"},
  });
}

// Date and clock built-ins: fixed counts, all-int arguments, and input's optional prompt.
TEST(BuiltinFunctions, DatesInputAndClock) {
  // now(undeclared) reports the count, not the name, yet input(undeclared) reports the name at
  // column 7, because one argument is a valid count for input. date lists every argument type in
  // its message; datetime's message lists none.
  expect_semantics({
      {"date(2024, 1);", "Line 1, column 1: date requires exactly 3 arguments: year, month, day"},
      {"date(2024, \"1\", 1.5);", "Line 1, column 1: date requires int arguments, not int, string, float"},
      {"datetime(2024, 1, 2, 3, 4);",
       "Line 1, column 1: datetime requires exactly 6 arguments: year, month, day, hour, minute, second"},
      {"datetime(2024, 1, 2, 3, 4.5, 6);", "Line 1, column 1: datetime requires int arguments"},
      {"today(1);", "Line 1, column 1: today takes no arguments"},
      {"now(undeclared);", "Line 1, column 1: now takes no arguments"},
      {"input(\"a\", \"b\");", "Line 1, column 1: input accepts 0 or 1 argument"},
      {"input(undeclared);", "Line 1, column 7: Undeclared variable: 'undeclared'"},
  });
  // A single any argument makes date's result any, and input returns string whether its prompt is
  // absent or an int.
  expect_types({
      {"", "date(2024, 1, 31)", "date"},
      {kAny, "date(a, 1, 31)", "any"},
      {"", "datetime(2024, 1, 2, 3, 4, 5)", "datetime"},
      {"", "today()", "date"},
      {"", "now()", "datetime"},
      {"", "input()", "string"},
      {"", "input(42)", "string"},
  });
}

// String methods: each checks its count, then its argument types, and returns a fixed type.
TEST(StringMethods, CountsTestsAndResults) {
  const std::string s = "let s = \"a,b\";";
  // join([]) fails because an empty list literal types as list<any>, not list<string>; length is
  // not a string method, so it falls to the generic "Cannot call member" error. The final case
  // passes an any to exact tests and null to join, all without error.
  expect_semantics({
      {s + "\ns.upper(1);", "Line 2, column 1: upper takes no arguments"},
      {s + "\ns.contains();", "Line 2, column 1: contains requires exactly 1 argument"},
      // The exact test refuses null where the fit test would take it.
      {s + "\ns.contains(null);", "Line 2, column 1: contains requires a string argument, not null"},
      {s + "\ns.count(1);", "Line 2, column 1: count requires a string argument, not int"},
      {s + "\ns.pad_left(1.5);", "Line 2, column 1: pad_left width must be int, not float"},
      {s + "\ns.pad_right(3, 0);", "Line 2, column 1: pad_right fill must be string, not int"},
      {s + "\ns.pad_left();", "Line 2, column 1: pad_left requires 1 or 2 arguments: width[, fill]"},
      {s + "\ns.split(1);", "Line 2, column 1: split requires a string separator, not int"},
      {s + "\ns.join([]);", "Line 2, column 1: join requires list<string>, not list<any>"},
      {s + "\ns.join(1, 2);", "Line 2, column 1: join requires exactly 1 argument"},
      {s + "\ns.replace(\"a\");", "Line 2, column 1: replace requires exactly 2 arguments: old and new"},
      {s + "\ns.replace(\"a\", 1);", "Line 2, column 1: replace requires string arguments, not int"},
      {s + "\ns.indexOf(1);", "Line 2, column 1: indexOf requires a string argument, not int"},
      {s + "\ns.repeat(\"3\");", "Line 2, column 1: repeat requires an int argument, not string"},
      {s + "\ns.substring(0, 1.5);", "Line 2, column 1: substring requires int arguments, not float"},
      {s + "\ns.substring();", "Line 2, column 1: substring requires 1 or 2 arguments: start[, end]"},
      {s + "\ns.length();", "Line 2, column 1: Cannot call member 'length' on type string"},
      {s + "\nlet a: any = 1;\ns.contains(a);\ns.pad_left(a, a);\ns.join(null);", ""},
  });
  // Converters give int or float, predicates give bool, split gives list<string>, and pad_left,
  // replace and substring keep string.
  expect_types({
      {s, "s.trim()", "string"},
      {s, "s.to_int()", "int"},
      {s, "s.to_float()", "float"},
      {s, "s.is_alpha()", "bool"},
      {s, "s.starts_with(\"a\")", "bool"},
      {s, "s.count(\",\")", "int"},
      {s, "s.pad_left(5, \"*\")", "string"},
      {s, "s.split(\",\")", "list<string>"},
      {s + "\nlet parts: list<string> = [\"x\"];", "s.join(parts)", "string"},
      {s, "s.replace(\"a\", \"b\")", "string"},
      {s, "s.indexOf(\"b\")", "int"},
      {s, "s.substring(1)", "string"},
  });
}

// List methods check their arguments against the list's element type.
TEST(ListMethods, CountsTestsAndResults) {
  // A list<int> with two elements, so pop, removeAt and slice have something to act on.
  const std::string xs = "let xs: list<int> = [1, 2];";
  // append uses the fit test: an int goes into a list<float>, but a float is refused by a
  // list<int>. insert tests the index before the value, and extend([]) fails because the literal
  // is list<any>; push does not exist.
  expect_semantics({
      {xs + "\nxs.append(1.5);",
       "Line 2, column 1: Incompatible append argument: expected int but got float"},
      {xs + "\nxs.append();", "Line 2, column 1: append requires exactly 1 argument"},
      {"let fs: list<float> = [1.5];\nfs.append(1);", ""},
      {xs + "\nxs.pop(0);", "Line 2, column 1: pop takes no arguments"},
      {xs + "\nxs.contains(\"1\");", "Line 2, column 1: contains expects int but got string"},
      // The fit test takes null for a list of a class.
      {"class A { }\nlet as: list<A> = [A()];\nas.contains(null);\nas.remove(null);", ""},
      {xs + "\nxs.insert(0);", "Line 2, column 1: insert requires exactly 2 arguments: index and value"},
      {xs + "\nxs.insert(\"0\", 1);", "Line 2, column 1: insert index must be int, not string"},
      {xs + "\nxs.insert(0, \"1\");", "Line 2, column 1: insert expects value type int but got string"},
      {xs + "\nxs.remove(1.5);", "Line 2, column 1: remove expects int but got float"},
      {xs + "\nxs.removeAt();", "Line 2, column 1: removeAt requires exactly 1 argument: index"},
      {xs + "\nxs.removeAt(null);", "Line 2, column 1: removeAt index must be int, not null"},
      {xs + "\nxs.extend();", "Line 2, column 1: extend requires exactly 1 argument: list<T>"},
      {xs + "\nxs.extend([]);", "Line 2, column 1: extend expects list<int> but got list<any>"},
      {xs + "\nxs.sort(1);", "Line 2, column 1: sort takes no arguments"},
      {xs + "\nxs.reverse(1);", "Line 2, column 1: reverse takes no arguments"},
      {xs + "\nxs.clear(1);", "Line 2, column 1: clear takes no arguments"},
      {xs + "\nxs.indexOf(\"1\");", "Line 2, column 1: indexOf expects int but got string"},
      {xs + "\nxs.slice(0, 1, 2);", "Line 2, column 1: slice requires 1 or 2 arguments: start[, end]"},
      {xs + "\nxs.slice(0.5);", "Line 2, column 1: slice requires int arguments, not float"},
      {xs + "\nxs.push(1);", "Line 2, column 1: Cannot call member 'push' on type list<int>"},
  });
  // pop, first and removeAt return the element type, copy and slice keep the list type, and append
  // and extend are void.
  expect_types({
      {xs, "xs.pop()", "int"},
      {xs, "xs.copy()", "list<int>"},
      {xs, "xs.first()", "int"},
      {xs, "xs.is_empty()", "bool"},
      {xs, "xs.append(3)", "void"},
      {xs, "xs.contains(1)", "bool"},
      {xs, "xs.removeAt(0)", "int"},
      {xs, "xs.indexOf(2)", "int"},
      {xs, "xs.slice(0, 1)", "list<int>"},
      {xs, "xs.extend([3])", "void"},
  });
}

// Dictionary methods check keys against K and values against V.
TEST(DictMethods, CountsTestsAndResults) {
  // A dict<string, int>, so key errors show int against string and value errors show float or
  // string against int.
  const std::string m = "let m: dict<string, int> = {\"a\": 1};";
  // get takes 1 or 2 arguments, and its default must fit the value type. put tests the key before
  // the value. merge({}) fails because an empty literal is dict<any, any>.
  expect_semantics({
      {m + "\nm.keys(1);", "Line 2, column 1: keys takes no arguments"},
      {m + "\nm.size(1);", "Line 2, column 1: size takes no arguments"},
      {m + "\nm.contains_key();", "Line 2, column 1: contains_key requires exactly 1 argument"},
      {m + "\nm.contains_key(1);", "Line 2, column 1: contains_key expects key type string but got int"},
      {m + "\nm.get();", "Line 2, column 1: get accepts 1 or 2 arguments"},
      {m + "\nm.get(1);", "Line 2, column 1: get expects key type string but got int"},
      {m + "\nm.get(\"a\", \"zero\");",
       "Line 2, column 1: get default value must be compatible with int, not string"},
      {m + "\nm.remove(1);", "Line 2, column 1: remove expects key type string but got int"},
      {m + "\nm.merge();", "Line 2, column 1: merge requires exactly 1 argument: dict<K, V>"},
      {m + "\nm.merge({});", "Line 2, column 1: merge expects dict<string, int> but got dict<any, any>"},
      {m + "\nm.put(\"b\");", "Line 2, column 1: put requires exactly 2 arguments: key and value"},
      {m + "\nm.put(2, 2);", "Line 2, column 1: put expects key type string but got int"},
      {m + "\nm.put(\"b\", 2.5);", "Line 2, column 1: put expects value type int but got float"},
      {m + "\nm.length();", "Line 2, column 1: Cannot call member 'length' on type dict<string, int>"},
  });
  // get returns V with or without a default, keys gives list<K> and values list<V>, but items
  // loses both types as list<any>; merge keeps the receiver's type and put is void.
  expect_types({
      {m, "m.get(\"a\")", "int"},
      {m, "m.get(\"a\", 0)", "int"},
      {m, "m.keys()", "list<string>"},
      {m, "m.values()", "list<int>"},
      {m, "m.items()", "list<any>"},
      {m, "m.size()", "int"},
      {m, "m.contains_key(\"a\")", "bool"},
      {m, "m.merge({\"b\": 2})", "dict<string, int>"},
      {m, "m.put(\"b\", 2)", "void"},
  });
}
