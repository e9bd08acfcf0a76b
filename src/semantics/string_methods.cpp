// The built-in methods of string values.
#include "semantics/analyzer_impl.hpp"
#include "semantics/argument_tests.hpp"

namespace tavro::semantics {

namespace {

// Pairs a method name with its result type for the lookup tables below.
struct MethodResult {
  std::string_view name;
  Type result;
};

// Methods without arguments, with their results.
constexpr MethodResult kNoArgumentMethods[] = {
    {"trim", STRING},    {"ltrim", STRING}, {"rtrim", STRING},      {"lower", STRING},
    {"upper", STRING},   {"title", STRING}, {"capitalize", STRING}, {"to_int", INT},
    {"to_float", FLOAT}, {"to_bool", BOOL}, {"is_alnum", BOOL},     {"is_alpha", BOOL},
    {"is_numeric", BOOL},
};

// Methods taking one string, with their results.
constexpr MethodResult kOneStringMethods[] = {
    {"contains", BOOL}, {"starts_with", BOOL}, {"ends_with", BOOL}, {"count", INT}, {"indexOf", INT},
};

// The result of the method of that name in the table, or null.
template <std::size_t N>
Type result_of(const MethodResult (&table)[N], std::string_view method) {
  // A linear scan over the small table; a miss returns null, which the caller's if takes as false.
  for (const MethodResult& row : table) {
    if (row.name == method) return row.result;
  }
  return nullptr;
}

}  // namespace

Type Analyzer::_validate_string_method_call(std::string_view method, std::span<ast::Node* const> args,
                                            Scope& scope, CurrentClass current_class, const ast::Node* call) {
  auto type_of_arg = [&](std::size_t i) { return expr_type(args[i], scope, current_class); };

  // Table methods are tried first. "upper" is found in kNoArgumentMethods and yields STRING once
  // the call is known to have no arguments.
  if (Type result = result_of(kNoArgumentMethods, method)) {
    if (!args.empty()) takes_no_arguments(method, call);
    return result;
  }
  if (Type result = result_of(kOneStringMethods, method)) {
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    Type arg = type_of_arg(0);
    // One-string methods need an argument that is exactly STRING; contains called with an int
    // argument is reported as needing a string.
    if (!is_exactly(arg, STRING)) error(std::string(method) + " requires a string argument, not " + arg->display(), call);
    return result;
  }
  if (method == "pad_left" || method == "pad_right") {
    // pad_left and pad_right take a width and an optional fill. The width must be exactly int, and
    // the fill is checked only when it is given.
    if (args.empty() || args.size() > 2) error(std::string(method) + " requires 1 or 2 arguments: width[, fill]", call);
    Type width = type_of_arg(0);
    if (!is_exactly(width, INT)) error(std::string(method) + " width must be int, not " + width->display(), call);
    if (args.size() == 2) {
      Type fill = type_of_arg(1);
      if (!is_exactly(fill, STRING)) error(std::string(method) + " fill must be string, not " + fill->display(), call);
    }
    return STRING;
  }
  if (method == "split") {
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    Type separator = type_of_arg(0);
    if (!is_exactly(separator, STRING))
      error("split requires a string separator, not " + separator->display(), call);
    // split always yields list<string>, whatever the receiver holds.
    return list_of(STRING);
  }
  if (method == "join") {
    // The receiver is the separator; the argument is the list of parts.
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    Type parts = type_of_arg(0);
    // Unlike the other string arguments, join's argument is tested for assignability to
    // list<string>, not for an exact match, so whatever _is_assignable accepts passes.
    if (!_is_assignable(list_of(STRING), parts))
      error("join requires list<string>, not " + parts->display(), call);
    return STRING;
  }
  if (method == "replace") {
    if (args.size() != 2) error("replace requires exactly 2 arguments: old and new", call);
    // Both arguments are checked in order, so the first one that is not a string is the one
    // reported.
    for (std::size_t i = 0; i < 2; ++i) {
      Type arg = type_of_arg(i);
      if (!is_exactly(arg, STRING)) error("replace requires string arguments, not " + arg->display(), call);
    }
    return STRING;
  }
  if (method == "repeat") {
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    Type times = type_of_arg(0);
    if (!is_exactly(times, INT)) error("repeat requires an int argument, not " + times->display(), call);
    return STRING;
  }
  if (method == "substring") {
    if (args.empty() || args.size() > 2) error("substring requires 1 or 2 arguments: start[, end]", call);
    // Each of the one or two bounds must be exactly int; substring always yields STRING.
    for (std::size_t i = 0; i < args.size(); ++i) {
      Type bound = type_of_arg(i);
      if (!is_exactly(bound, INT)) error("substring requires int arguments, not " + bound->display(), call);
    }
    return STRING;
  }
  // An unknown name ends in the shared member error, with string shown as the owner type.
  cannot_call_member(method, STRING, call);
}

}  // namespace tavro::semantics
