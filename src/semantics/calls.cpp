// Calls: of a function by name, of a class (construction), of a method of the current class by its
// bare name (rewritten into a call on `this`), and of a member of a value.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

TypeInfo Analyzer::_call_type(ast::FuncCall& call, Scope& scope, const CurrentClass& current_class) {
  if (auto* name = call.func->as<ast::Var>()) return _name_call_type(call, *name, scope, current_class);
  if (auto* member = call.func->as<ast::MemberAccess>())
    return _member_call_type(call, *member, scope, current_class);
  error("Expression is not callable", &call);
}

TypeInfo Analyzer::_name_call_type(ast::FuncCall& call, ast::Var& callee, Scope& scope,
                                   const CurrentClass& current_class) {
  const std::string name = callee.name.str();
  // Built-ins and top-level functions come first, so inside a class a function shadows a method
  // of the same name.
  if (auto function = functions.find(name); function != functions.end()) {
    if (function->second.declaration) {
      _resolve(&call, Resolution::function, function->second.declaration);
    } else {
      _resolve(&call, Resolution::builtin_function, nullptr, nullptr, builtin_function(name));
    }
    return _builtin_function_call_type(name, call.args, scope, current_class, &call);
  }

  if (classes.count(name)) {
    // The class's own constructor or the nearest ancestor's; none at all takes no arguments.
    const CallableSymbol* constructor = _class_method(name, "__init__");
    std::size_t expected = constructor ? constructor->arity() : 0;
    if (call.args.size() != expected) {
      error("Incorrect number of arguments for class " + quoted(name) + ": " +
                std::to_string(call.args.size()) + " != " + std::to_string(expected),
            &call);
    }
    ast::ClassDecl* cls = classes.at(name);
    _resolve(&call, Resolution::construction, constructor ? constructor->declaration : cls, cls);
    if (constructor) validate_call(*constructor, call.args, scope, current_class, &call);
    return TypeInfo(name);
  }

  if (current_class) {
    if (const CallableSymbol* method = _class_method(*current_class, name)) {
      // `m(x)` inside a class means `this.m(x)`. The new callee has no position of its own; typing
      // the call again takes the member-call rule and finds the same method.
      auto* receiver = arena_.make<ast::ThisRef>();
      auto* access = arena_.make<ast::MemberAccess>();
      access->obj = receiver;
      access->member = callee.name;
      call.func = access;
      access->file = receiver->file = callee.file;
      _resolve(&call, Resolution::method, method->declaration, method->owner);
      validate_call(*method, call.args, scope, current_class, &call);
      return _result_type(*method);
    }
  }
  // Variables are never callable, whatever their type.
  error("Unknown function or class: " + quoted(name), &call);
}

TypeInfo Analyzer::_member_call_type(ast::FuncCall& call, ast::MemberAccess& callee, Scope& scope,
                                     const CurrentClass& current_class) {
  // Only the receiver is typed: a called member never takes a bound pseudo-type.
  TypeInfo owner = expr_type(callee.obj, scope, current_class);
  const std::string member = callee.member.str();
  if (classes.count(owner.name)) {
    // Fields are not consulted, so a field cannot be called.
    const CallableSymbol* method = _class_method(owner.name, member);
    if (method == nullptr)
      error("Method " + quoted(member) + " does not exist in " + quoted(owner.name), &call);
    _resolve(&call, Resolution::method, method->declaration, method->owner);
    validate_call(*method, call.args, scope, current_class, &call);
    return _result_type(*method);
  }
  if (const Builtin* row = builtin_method(receiver_kind(owner), member))
    _resolve(&call, Resolution::builtin_method, nullptr, nullptr, row);
  if (owner.name == "string")
    return _validate_string_method_call(member, call.args, scope, current_class, &call);
  if (owner.name == "list")
    return _validate_list_method_call(owner, member, call.args, scope, current_class, &call);
  if (owner.name == "dict")
    return _validate_dict_method_call(owner, member, call.args, scope, current_class, &call);
  cannot_call_member(member, owner, &call);
}

void Analyzer::validate_call(const CallableSymbol& symbol, const std::vector<ast::Node*>& args, Scope& scope,
                             const CurrentClass& current_class, const ast::Node* call) {
  // The count is checked before any argument is typed.
  if (args.size() != symbol.arity()) {
    error("Incorrect number of arguments for " + quoted(symbol.name) + ": " + std::to_string(args.size()) +
              " != " + std::to_string(symbol.arity()),
          call);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    TypeInfo actual = expr_type(args[i], scope, current_class);
    const TypeInfo expected = symbol.declared_params != nullptr ? to_type((*symbol.declared_params)[i].type) : ANY;
    if (!_is_assignable(expected, actual)) {
      error("Incompatible argument in " + quoted(symbol.name) + ": expected " + expected.display() +
                " but got " + actual.display(),
            call);
    }
  }
}

}  // namespace tavro::semantics
