// Calls of the built-in functions. Most have a rule of their own, stricter than their row in the
// function table; the rest (print, len, str, int, float, bool, type_of) are checked against their
// table entry, as every top-level function of the program is (calls.cpp). Each rule tests the
// number of arguments before typing any of them.
#include <array>

#include "semantics/analyzer_impl.hpp"
#include "semantics/argument_tests.hpp"

namespace tavro::semantics {

namespace {

// The result of a numeric built-in for one argument type.
Type _numeric_result_type(Type type) {
  if (type == INT || type == FLOAT) return type;
  return ANY;
}

// The result for two argument types: any wins, then float.
Type _numeric_result_type(Type left, Type right) {
  if (left == ANY || right == ANY) return ANY;
  if (left == FLOAT || right == FLOAT) return FLOAT;
  return INT;
}

}  // namespace

Type Analyzer::_builtin_function_call_type(const CallableSymbol& symbol, std::span<ast::Node* const> args,
                                           Scope& scope, CurrentClass current_class, const ast::Node* call) {
  const std::string_view name = symbol.name;
  auto type_of_arg = [&](std::size_t i) { return expr_type(args[i], scope, current_class); };
  // Every argument, in order (at most six, which the callers have checked).
  auto type_all = [&] {
    std::array<Type, 6> types{};
    for (std::size_t i = 0; i < args.size(); ++i) types[i] = type_of_arg(i);
    return types;
  };
  // abs, ceil, floor, round, sqrt, sin, cos, tan: one int or float.
  auto single_number = [&]() -> Type {
    if (args.size() != 1) requires_exactly_one_argument(name, call);
    Type arg = type_of_arg(0);
    if (!_is_numeric_type(arg)) error(std::string(name) + " requires int or float, not " + arg->display(), call);
    return arg;
  };

  if (name == "input") {
    if (args.size() > 1) error("input accepts 0 or 1 argument", call);
    if (!args.empty()) type_of_arg(0);  // any prompt will do
    return STRING;
  }
  if (name == "abs") return _numeric_result_type(single_number());
  if (name == "ceil" || name == "floor" || name == "round") return single_number() == ANY ? ANY : INT;
  if (name == "cos" || name == "sin" || name == "tan" || name == "sqrt")
    return single_number() == ANY ? ANY : FLOAT;
  if (name == "random") {
    if (args.size() != 2) error("random requires exactly 2 arguments: min and max", call);
    const auto types = type_all();
    if (!is_exactly(types[0], INT) || !is_exactly(types[1], INT)) {
      error("random requires int arguments, not " + types[0]->display() + " and " + types[1]->display(), call);
    }
    return types[0] == ANY || types[1] == ANY ? ANY : INT;
  }
  if (name == "date") {
    if (args.size() != 3) error("date requires exactly 3 arguments: year, month, day", call);
    const auto types = type_all();
    for (std::size_t i = 0; i < 3; ++i) {
      if (!is_exactly(types[i], INT)) {
        error("date requires int arguments, not " + types[0]->display() + ", " + types[1]->display() + ", " +
                  types[2]->display(),
              call);
      }
    }
    for (std::size_t i = 0; i < 3; ++i) {
      if (types[i] != INT) return ANY;
    }
    return DATE;
  }
  if (name == "datetime") {
    if (args.size() != 6) {
      error("datetime requires exactly 6 arguments: year, month, day, hour, minute, second", call);
    }
    const auto types = type_all();
    for (std::size_t i = 0; i < 6; ++i) {
      if (!is_exactly(types[i], INT)) error("datetime requires int arguments", call);
    }
    for (std::size_t i = 0; i < 6; ++i) {
      if (types[i] != INT) return ANY;
    }
    return DATETIME;
  }
  if (name == "today" || name == "now") {
    if (!args.empty()) takes_no_arguments(name, call);
    return name == "today" ? DATE : DATETIME;
  }
  if (name == "max" || name == "min" || name == "pow") {
    if (args.size() != 2) error(std::string(name) + " requires exactly 2 arguments", call);
    const auto types = type_all();
    if (!_is_numeric_type(types[0]) || !_is_numeric_type(types[1])) {
      error(std::string(name) + " requires numeric arguments, not " + types[0]->display() + " and " + types[1]->display(),
            call);
    }
    return _numeric_result_type(types[0], types[1]);
  }
  if (name == "log") {
    if (args.empty() || args.size() > 2)
      error("log requires 1 or 2 arguments: log(value) or log(value, base)", call);
    for (std::size_t i = 0; i < args.size(); ++i) {
      Type arg = type_of_arg(i);
      if (!_is_numeric_type(arg)) error("log requires numeric arguments, not " + arg->display(), call);
    }
    return FLOAT;
  }
  validate_call(symbol, args, scope, current_class, call);
  return symbol.result;
}

}  // namespace tavro::semantics
