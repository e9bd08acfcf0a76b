// Messages shared by the rules of every built-in member method.
#include "semantics/analyzer_impl.hpp"
#include "semantics/diagnostics.hpp"

namespace tavro::semantics {

BuiltinReceiver receiver_kind(const TypeInfo& type) {
  if (type.name == "string") return STRING_RECEIVER;
  if (type.name == "list") return LIST_RECEIVER;
  if (type.name == "dict") return DICT_RECEIVER;
  return BuiltinReceiver{};
}

void takes_no_arguments(const std::string& method, const ast::Node* call) {
  error(method + " takes no arguments", call);
}

void requires_exactly_one_argument(const std::string& method, const ast::Node* call) {
  error(method + " requires exactly 1 argument", call);
}

void cannot_call_member(const std::string& member, const TypeInfo& owner, const ast::Node* call) {
  error("Cannot call member " + quoted(member) + " on type " + owner.display(), call);
}

}  // namespace tavro::semantics
