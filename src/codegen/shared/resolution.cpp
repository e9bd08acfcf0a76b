/*
 * Finds the built-in a call stands for. Facts from analysis are used when present. Otherwise the
 * call's function expression is looked up by name.
 */
#include "codegen/shared/resolution.hpp"

namespace tavro::codegen::shared {

const semantics::Builtin* builtin_of(const ast::FuncCall& call, const semantics::Facts* facts) {
  if (facts != nullptr && !facts->empty()) {
    const semantics::Fact* fact = facts->of(&call);
    // A call the facts say nothing about is taken as no built-in, with no fallback to names.
    if (fact == nullptr) return nullptr;
    return fact->builtin();
  }
  if (call.func == nullptr) return nullptr;
  if (const auto* name = call.func->as<ast::Var>()) {
    // A name marked _implicit_this is never looked up in the function table.
    return name->_implicit_this ? nullptr : semantics::builtin_function(name->name);
  }
  if (const auto* member = call.func->as<ast::MemberAccess>()) {
    // Without analysis the receiver's type is unknown, so every receiver kind is allowed.
    constexpr auto any_value = static_cast<semantics::BuiltinReceiver>(
        semantics::STRING_RECEIVER | semantics::LIST_RECEIVER | semantics::DICT_RECEIVER);
    return semantics::builtin_method(any_value, member->member);
  }
  return nullptr;
}

}  // namespace tavro::codegen::shared
