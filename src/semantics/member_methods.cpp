// Messages shared by the rules of every built-in member method.
#include "semantics/analyzer_impl.hpp"
#include "semantics/diagnostics.hpp"

namespace tavro::semantics {

// A string is recognised by identity with STRING, lists and dicts by is_list and is_dict; any
// other type gets a default-constructed BuiltinReceiver.
BuiltinReceiver receiver_kind(Type type) {
  if (type == STRING) return STRING_RECEIVER;
  if (is_list(type)) return LIST_RECEIVER;
  if (is_dict(type)) return DICT_RECEIVER;
  return BuiltinReceiver{};
}

void takes_no_arguments(std::string_view method, const ast::Node* call) {
  error(std::string(method) + " takes no arguments", call);
}

void requires_exactly_one_argument(std::string_view method, const ast::Node* call) {
  error(std::string(method) + " requires exactly 1 argument", call);
}

// The member name is quoted and the owner shown through display(), so list and string checks
// report unknown methods alike.
void cannot_call_member(std::string_view member, Type owner, const ast::Node* call) {
  error("Cannot call member " + quoted(member) + " on type " + owner->display(), call);
}

}  // namespace tavro::semantics
