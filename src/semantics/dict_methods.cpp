// The built-in methods of dictionary values. K and V are the key and value types; keys and values
// passed in must fit them.
#include "semantics/analyzer_impl.hpp"
#include "semantics/argument_tests.hpp"

namespace tavro::semantics {

// Returns the call's result type from the method name, checking the argument count first and then
// each argument against K or V; a name not listed here ends in cannot_call_member.
Type Analyzer::_validate_dict_method_call(Type dict_type, std::string_view method,
                                              std::span<ast::Node* const> args, Scope& scope,
                                              CurrentClass current_class, const ast::Node* call) {
  const Type key = key_type(dict_type);
  const Type value = value_type(dict_type);
  auto type_of_arg = [&](std::size_t i) { return expr_type(args[i], scope, current_class); };
  // Wraps the fixed result of the methods that take nothing, so extra arguments are reported
  // before that result is returned.
  auto no_arguments = [&](Type result) {
    if (!args.empty()) takes_no_arguments(method, call);
    return result;
  };
  // The key argument of contains_key, get, remove and put.
  auto key_argument = [&](std::size_t i) {
    Type arg = type_of_arg(i);
    if (!_is_assignable(key, arg)) {
      error(std::string(method) + " expects key type " + key->display() + " but got " + arg->display(), call);
    }
  };

  if (method == "keys") return no_arguments(list_of(key));
  if (method == "values") return no_arguments(list_of(value));
  if (method == "size") return no_arguments(INT);
  if (method == "clear") return no_arguments(VOID);
  // items is typed as a list of any, not as a list of pairs of K and V.
  if (method == "items") return no_arguments(list_of(ANY));
  if (method == "is_empty") return no_arguments(BOOL);
  if (method == "contains_key" || method == "remove") {
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    key_argument(0);
    // Both take one key argument and differ only in the result: contains_key answers bool and
    // remove returns nothing.
    return method == "contains_key" ? BOOL : VOID;
  }
  if (method == "get") {
    // The optional second argument is a fallback that must fit V; the result is V either way, so
    // on dict<string, int> both get("a") and get("a", 0) are int.
    if (args.empty() || args.size() > 2) error("get accepts 1 or 2 arguments", call);
    key_argument(0);
    if (args.size() == 2) {
      Type fallback = type_of_arg(1);
      if (!_is_assignable(value, fallback)) {
        error("get default value must be compatible with " + value->display() + ", not " + fallback->display(),
              call);
      }
    }
    return value;
  }
  if (method == "merge") {
    // The letters K and V stand literally in the count message.
    if (args.size() != 1) error("merge requires exactly 1 argument: dict<K, V>", call);
    Type other = type_of_arg(0);
    // The other dictionary must fit the whole receiver type, and the result is that same type, so
    // the value of a merge can be merged again.
    if (!_is_assignable(dict_type, other)) {
      error("merge expects " + dict_type->display() + " but got " + other->display(), call);
    }
    return dict_type;
  }
  if (method == "put") {
    if (args.size() != 2) error("put requires exactly 2 arguments: key and value", call);
    key_argument(0);
    Type stored = type_of_arg(1);
    if (!_is_assignable(value, stored)) {
      error("put expects value type " + value->display() + " but got " + stored->display(), call);
    }
    return VOID;
  }
  cannot_call_member(method, dict_type, call);
}

}  // namespace tavro::semantics
