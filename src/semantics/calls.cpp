// Calls: of a function by name, of a class (construction), of a method of the current class by its
// bare name (rewritten into a call on `this`), and of a member of a value.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

Type Analyzer::_call_type(ast::FuncCall& call, Scope& scope, CurrentClass current_class) {
  if (auto* name = call.func->as<ast::Var>()) return _name_call_type(call, *name, scope, current_class);
  if (auto* member = call.func->as<ast::MemberAccess>())
    return _member_call_type(call, *member, scope, current_class);
  error("Expression is not callable", &call);
}

Type Analyzer::_name_call_type(ast::FuncCall& call, ast::Var& callee, Scope& scope, CurrentClass current_class) {
  const std::string_view name = callee.name.view();
  // Built-ins and top-level functions come first, so inside a class a function shadows a method
  // of the same name.
  const GlobalName* global = _global(name);
  if (global != nullptr && global->function != nullptr) {
    const CallableSymbol& symbol = *global->function;
    if (symbol.declaration) {
      // A function of the program: its name is no built-in's, so only its signature applies.
      _resolve(&call, Resolution::function, symbol.declaration);
      validate_call(symbol, call.args, scope, current_class, &call);
      return symbol.result;
    }
    _resolve(&call, Resolution::builtin_function, nullptr, builtin_function(name));
    return _builtin_function_call_type(symbol, call.args, scope, current_class, &call);
  }

  if (global != nullptr) {
    const ClassInfo& info = class_info_[global->class_index];
    // The class's own constructor or the nearest ancestor's; none at all takes no arguments.
    const CallableSymbol* constructor = _class_method(info.type, kConstructorKey);
    std::size_t expected = constructor ? constructor->arity() : 0;
    if (call.args.size() != expected) {
      error("Incorrect number of arguments for class " + quoted(name) + ": " +
                std::to_string(call.args.size()) + " != " + std::to_string(expected),
            &call);
    }
    _resolve(&call, Resolution::construction, info.decl);
    if (constructor) validate_call(*constructor, call.args, scope, current_class, &call);
    return info.type;
  }

  if (current_class) {
    if (const CallableSymbol* method = _class_method(current_class->type, name)) {
      // `m(x)` inside a class means `this.m(x)`. The new callee has no position of its own; typing
      // the call again takes the member-call rule and finds the same method.
      auto* receiver = arena_.make<ast::ThisRef>();
      auto* access = arena_.make<ast::MemberAccess>();
      access->obj = receiver;
      access->member = callee.name;
      call.func = access;
      access->file = receiver->file = callee.file;
      _resolve(&call, Resolution::method, method->declaration);
      validate_call(*method, call.args, scope, current_class, &call);
      return method->result;
    }
  }
  // Variables are never callable, whatever their type.
  error("Unknown function or class: " + quoted(name), &call);
}

Type Analyzer::_member_call_type(ast::FuncCall& call, ast::MemberAccess& callee, Scope& scope,
                                 CurrentClass current_class) {
  // Only the receiver is typed: a called member never takes a bound pseudo-type.
  Type owner = expr_type(callee.obj, scope, current_class);
  const std::string_view member = callee.member.view();
  if (_class_index(owner) >= 0) {
    // Fields are not consulted, so a field cannot be called.
    const CallableSymbol* method = _class_method(owner, member);
    if (method == nullptr)
      error("Method " + quoted(member) + " does not exist in " + quoted(owner->name), &call);
    _resolve(&call, Resolution::method, method->declaration);
    validate_call(*method, call.args, scope, current_class, &call);
    return method->result;
  }
  if (const Builtin* row = builtin_method(receiver_kind(owner), member))
    _resolve(&call, Resolution::builtin_method, nullptr, row);
  if (owner == STRING) return _validate_string_method_call(member, call.args, scope, current_class, &call);
  if (is_list(owner)) return _validate_list_method_call(owner, member, call.args, scope, current_class, &call);
  if (is_dict(owner)) return _validate_dict_method_call(owner, member, call.args, scope, current_class, &call);
  cannot_call_member(member, owner, &call);
}

void Analyzer::validate_call(const CallableSymbol& symbol, std::span<ast::Node* const> args, Scope& scope,
                             CurrentClass current_class, const ast::Node* call) {
  // The count is checked before any argument is typed.
  if (args.size() != symbol.arity()) {
    error("Incorrect number of arguments for " + quoted(symbol.name) + ": " + std::to_string(args.size()) +
              " != " + std::to_string(symbol.arity()),
          call);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    Type actual = expr_type(args[i], scope, current_class);
    Type expected = symbol.declared_params != nullptr ? to_type((*symbol.declared_params)[i].type) : ANY;
    if (!_is_assignable(expected, actual)) {
      error("Incompatible argument in " + quoted(symbol.name) + ": expected " + expected->display() +
                " but got " + actual->display(),
            call);
    }
  }
}

}  // namespace tavro::semantics
