// The built-in methods of list values. T is the list's element type; values put into the list
// must fit T, indexes must be exactly int.
#include "semantics/analyzer_impl.hpp"
#include "semantics/argument_tests.hpp"

namespace tavro::semantics {

Type Analyzer::_validate_list_method_call(Type list_type, std::string_view method,
                                              std::span<ast::Node* const> args, Scope& scope,
                                              CurrentClass current_class, const ast::Node* call) {
  // item is the element type T that every rule below uses; for list<int>, pop returns int and copy
  // returns list<int>.
  const Type item = element_type(list_type);
  // An argument is typed only when a rule asks for it, after that rule's count check.
  auto type_of_arg = [&](std::size_t i) { return expr_type(args[i], scope, current_class); };
  auto no_arguments = [&](Type result) {
    if (!args.empty()) takes_no_arguments(method, call);
    return result;
  };
  // append, contains, remove, indexOf: one value that must fit T.
  auto one_item = [&](const char* mismatch_prefix) {
    // The count is checked before args[0] is read, so an empty argument list is never indexed.
    if (args.size() != 1) requires_exactly_one_argument(method, call);
    Type arg = type_of_arg(0);
    if (!_is_assignable(item, arg))
      error(mismatch_prefix + item->display() + " but got " + arg->display(), call);
  };

  if (method == "append") {
    one_item("Incompatible append argument: expected ");
    return VOID;
  }
  if (method == "contains") {
    one_item("contains expects ");
    return BOOL;
  }
  if (method == "remove") {
    one_item("remove expects ");
    return VOID;
  }
  if (method == "indexOf") {
    one_item("indexOf expects ");
    return INT;
  }
  // pop, first and last return an element and accept no arguments; an extra argument is an error,
  // not ignored.
  if (method == "pop" || method == "first" || method == "last") return no_arguments(item);
  if (method == "copy") return no_arguments(list_of(item));
  if (method == "clear" || method == "sort" || method == "reverse") return no_arguments(VOID);
  if (method == "is_empty") return no_arguments(BOOL);
  if (method == "insert") {
    if (args.size() != 2) error("insert requires exactly 2 arguments: index and value", call);
    Type index = type_of_arg(0);
    // The index must match int exactly; it does not go through the assignability test that values
    // use.
    if (!is_exactly(index, INT)) error("insert index must be int, not " + index->display(), call);
    Type value = type_of_arg(1);
    if (!_is_assignable(item, value)) {
      error("insert expects value type " + item->display() + " but got " + value->display(), call);
    }
    return VOID;
  }
  if (method == "removeAt") {
    if (args.size() != 1) error("removeAt requires exactly 1 argument: index", call);
    Type index = type_of_arg(0);
    if (!is_exactly(index, INT)) error("removeAt index must be int, not " + index->display(), call);
    return item;
  }
  if (method == "extend") {
    // The letter T stands literally in the count message.
    if (args.size() != 1) error("extend requires exactly 1 argument: list<T>", call);
    Type other = type_of_arg(0);
    // extend checks its argument as a whole list. For list<int> the expected type is list<int>,
    // and whether a list of another element type fits is decided by _is_assignable.
    Type expected = list_of(item);
    if (!_is_assignable(expected, other)) {
      error("extend expects " + expected->display() + " but got " + other->display(), call);
    }
    return VOID;
  }
  if (method == "slice") {
    // slice takes one or two bounds, and each bound given must be exactly int; the result is a
    // list of the same element type.
    if (args.empty() || args.size() > 2) error("slice requires 1 or 2 arguments: start[, end]", call);
    for (std::size_t i = 0; i < args.size(); ++i) {
      Type bound = type_of_arg(i);
      if (!is_exactly(bound, INT)) error("slice requires int arguments, not " + bound->display(), call);
    }
    return list_of(item);
  }
  // Any other method name ends in the shared "Cannot call member" error, which shows the list
  // type.
  cannot_call_member(method, list_type, call);
}

}  // namespace tavro::semantics
