// The built-in methods of string values.
#include "semantics/analyzer_impl.hpp"
#include "semantics/argument_tests.hpp"

namespace tavro::semantics {

namespace {

// Methods without arguments, with their results.
const std::unordered_map<std::string, const TypeInfo*>& no_argument_methods() {
  static const std::unordered_map<std::string, const TypeInfo*> methods{
      {"trim", &STRING},     {"ltrim", &STRING}, {"rtrim", &STRING},      {"lower", &STRING},
      {"upper", &STRING},    {"title", &STRING}, {"capitalize", &STRING}, {"to_int", &INT},
      {"to_float", &FLOAT},  {"to_bool", &BOOL}, {"is_alnum", &BOOL},     {"is_alpha", &BOOL},
      {"is_numeric", &BOOL},
  };
  return methods;
}

// Methods taking one string, with their results.
const std::unordered_map<std::string, const TypeInfo*>& one_string_methods() {
  static const std::unordered_map<std::string, const TypeInfo*> methods{
      {"contains", &BOOL}, {"starts_with", &BOOL}, {"ends_with", &BOOL}, {"count", &INT}, {"indexOf", &INT},
  };
  return methods;
}

}  // namespace

TypeInfo Analyzer::_validate_string_method_call(const std::string& method,
                                                const std::vector<ast::Node*>& args, Scope& scope,
                                                const CurrentClass& current_class, const ast::Node* call) {
  auto type_of_arg = [&](std::size_t i) { return expr_type(args[i], scope, current_class); };

  if (auto found = no_argument_methods().find(method); found != no_argument_methods().end()) {
    if (!args.empty()) takes_no_arguments(method, call);
    return *found->second;
  }
  if (auto found = one_string_methods().find(method); found != one_string_methods().end()) {
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    TypeInfo arg = type_of_arg(0);
    if (!is_exactly(arg, STRING)) error(method + " requires a string argument, not " + arg.display(), call);
    return *found->second;
  }
  if (method == "pad_left" || method == "pad_right") {
    if (args.empty() || args.size() > 2) error(method + " requires 1 or 2 arguments: width[, fill]", call);
    TypeInfo width = type_of_arg(0);
    if (!is_exactly(width, INT)) error(method + " width must be int, not " + width.display(), call);
    if (args.size() == 2) {
      TypeInfo fill = type_of_arg(1);
      if (!is_exactly(fill, STRING)) error(method + " fill must be string, not " + fill.display(), call);
    }
    return STRING;
  }
  if (method == "split") {
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    TypeInfo separator = type_of_arg(0);
    if (!is_exactly(separator, STRING))
      error("split requires a string separator, not " + separator.display(), call);
    return list_of(STRING);
  }
  if (method == "join") {
    // The receiver is the separator; the argument is the list of parts.
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    TypeInfo parts = type_of_arg(0);
    if (!_is_assignable(list_of(STRING), parts))
      error("join requires list<string>, not " + parts.display(), call);
    return STRING;
  }
  if (method == "replace") {
    if (args.size() != 2) error("replace requires exactly 2 arguments: old and new", call);
    for (std::size_t i = 0; i < 2; ++i) {
      TypeInfo arg = type_of_arg(i);
      if (!is_exactly(arg, STRING)) error("replace requires string arguments, not " + arg.display(), call);
    }
    return STRING;
  }
  if (method == "repeat") {
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    TypeInfo times = type_of_arg(0);
    if (!is_exactly(times, INT)) error("repeat requires an int argument, not " + times.display(), call);
    return STRING;
  }
  if (method == "substring") {
    if (args.empty() || args.size() > 2) error("substring requires 1 or 2 arguments: start[, end]", call);
    for (std::size_t i = 0; i < args.size(); ++i) {
      TypeInfo bound = type_of_arg(i);
      if (!is_exactly(bound, INT)) error("substring requires int arguments, not " + bound.display(), call);
    }
    return STRING;
  }
  cannot_call_member(method, STRING, call);
}

}  // namespace tavro::semantics
