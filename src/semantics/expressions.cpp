// Expression typing: the dispatch over expression kinds, and the rules for literals, names, `this`,
// member reads, list and dictionary literals and the conditional operator. Typing a node twice
// gives the same type: the only changes made to the tree (field marks, rewritten calls) are
// idempotent.
#include <stdexcept>

#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

TypeInfo Analyzer::expr_type(ast::Node* expr, Scope& scope, const CurrentClass& current_class) {
  TypeInfo type = _expr_type(expr, scope, current_class);
  // A literal's type is read from its value (Facts::type_of), so it takes no entry.
  if (expr->kind != ast::NodeKind::Literal) facts_.record(expr).type_number = facts_.intern(type);
  return type;
}

Fact& Analyzer::_resolve(ast::Node* node, Resolution resolution, const ast::Node* declaration,
                         const ast::ClassDecl* owner, const Builtin* builtin) {
  Fact& fact = facts_.record(node);
  fact.resolution = resolution;
  fact.declaration = declaration;
  fact.subject = builtin != nullptr ? static_cast<const void*>(builtin) : static_cast<const void*>(owner);
  return fact;
}

TypeInfo Analyzer::_expr_type(ast::Node* expr, Scope& scope, const CurrentClass& current_class) {
  // The tree builder never leaves out an expression that the grammar requires.
  if (expr == nullptr) throw std::logic_error("syntax tree lacks a required expression");
  switch (expr->kind) {
    case ast::NodeKind::Literal:
      return literal_type(expr->as<ast::Literal>()->value);
    case ast::NodeKind::Var:
      return _var_type(*expr->as<ast::Var>(), scope, current_class);
    case ast::NodeKind::ThisRef:
      if (!current_class) error("Use of 'this' outside of a class", expr);
      return TypeInfo(std::string(*current_class));
    case ast::NodeKind::MemberAccess:
      return _member_type(*expr->as<ast::MemberAccess>(), scope, current_class);
    case ast::NodeKind::IndexAccess:
      return _indexed_slot(*expr->as<ast::IndexAccess>(), scope, current_class).slot;
    case ast::NodeKind::ListLiteral:
      return _list_literal_type(*expr->as<ast::ListLiteral>(), scope, current_class);
    case ast::NodeKind::DictLiteral:
      return _dict_literal_type(*expr->as<ast::DictLiteral>(), scope, current_class);
    case ast::NodeKind::FuncCall:
      return _call_type(*expr->as<ast::FuncCall>(), scope, current_class);
    case ast::NodeKind::UnaryOp:
      return _unary_type(*expr->as<ast::UnaryOp>(), scope, current_class);
    case ast::NodeKind::BinOp: {
      // A chain of operators nests to the left as deep as it is long: its left spine is typed in
      // a loop, from the innermost operator out (left operand first, as always).
      std::vector<ast::BinOp*> spine;
      ast::Node* leaf = expr;
      while (leaf->kind == ast::NodeKind::BinOp) {
        spine.push_back(leaf->as<ast::BinOp>());
        leaf = spine.back()->left;
      }
      TypeInfo left = expr_type(leaf, scope, current_class);
      for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        ast::BinOp* binop = *it;
        TypeInfo right = expr_type(binop->right, scope, current_class);
        left = infer_binop(binop->op, left, right, binop);
        if (binop != expr) facts_.record(binop).type_number = facts_.intern(left);
      }
      return left;
    }
    case ast::NodeKind::TernaryExpr:
      return _ternary_type(*expr->as<ast::TernaryExpr>(), scope, current_class);
    case ast::NodeKind::TypeRef:
    case ast::NodeKind::ListTypeRef:
    case ast::NodeKind::DictTypeRef:
    case ast::NodeKind::Program:
    case ast::NodeKind::ImportStmt:
    case ast::NodeKind::VarDecl:
    case ast::NodeKind::Assign:
    case ast::NodeKind::CompoundAssign:
    case ast::NodeKind::ExprStmt:
    case ast::NodeKind::FuncDecl:
    case ast::NodeKind::ClassDecl:
    case ast::NodeKind::FieldDecl:
    case ast::NodeKind::ConstructorDecl:
    case ast::NodeKind::MethodDecl:
    case ast::NodeKind::IfStmt:
    case ast::NodeKind::TryCatchStmt:
    case ast::NodeKind::SwitchCase:
    case ast::NodeKind::SwitchStmt:
    case ast::NodeKind::WhileStmt:
    case ast::NodeKind::DoWhileStmt:
    case ast::NodeKind::ForInStmt:
    case ast::NodeKind::ForStmt:
    case ast::NodeKind::BreakStmt:
    case ast::NodeKind::ContinueStmt:
    case ast::NodeKind::ReturnStmt:
    case ast::NodeKind::Print:
    case ast::NodeKind::DictEntry:
      break;
  }
  error("Unsupported expression: " + std::string(expr->class_name()), expr);
}

void Analyzer::_mark_if_field(ast::Var& var, Scope& scope, const CurrentClass& current_class) {
  // A name whose nearest declaration is a field of the enclosing class is written with the
  // receiver in front by the generators. A parameter or local of that name hides the field.
  if (!current_class) return;
  Scope* owner = scope.resolve_scope(var.name);
  if (owner != nullptr && owner->is_class_scope) var._implicit_this = true;
}

TypeInfo Analyzer::_var_type(ast::Var& var, Scope& scope, const CurrentClass& current_class) {
  // Function and class names win over variables of the same name.
  if (auto function = functions.find(var.name); function != functions.end()) {
    if (function->second.declaration) {
      _resolve(&var, Resolution::function, function->second.declaration);
    } else {
      _resolve(&var, Resolution::builtin_function, nullptr, nullptr, builtin_function(var.name));
    }
    return TypeInfo("callable:" + var.name);
  }
  if (auto cls = classes.find(var.name); cls != classes.end()) {
    _resolve(&var, Resolution::class_name, cls->second, cls->second);
    return TypeInfo("callable_class:" + var.name);
  }
  // The scope that holds the name is found once; a name held by a class scope is a field of the
  // enclosing class (see _mark_if_field).
  Scope* owner = scope.resolve_scope(var.name);
  if (owner == nullptr) scope.lookup(var.name, &var);  // reports the undeclared name
  if (current_class && owner->is_class_scope) var._implicit_this = true;
  TypeInfo type = owner->local(var.name)->type;
  if (var._implicit_this) {
    const ast::FieldDecl* field = _class_field(*current_class, var.name);
    _resolve(&var, Resolution::field, field, field ? field_owners_.at(field) : nullptr);
  } else {
    _resolve(&var, Resolution::variable, owner->declaration(var.name));
  }
  return type;
}

TypeInfo Analyzer::_member_type(ast::MemberAccess& access, Scope& scope, const CurrentClass& current_class) {
  TypeInfo owner = expr_type(access.obj, scope, current_class);
  if (classes.count(owner.name)) {
    if (const ast::FieldDecl* field = _class_field(owner.name, access.member)) {
      _resolve(&access, Resolution::field, field, field_owners_.at(field));
      return to_type(field->type_ref);
    }
    if (const CallableSymbol* method = _class_method(owner.name, access.member)) {
      _resolve(&access, Resolution::method, method->declaration, method->owner);
      return TypeInfo("bound_method:" + owner.name + ":" + access.member);
    }
    error("Member " + quoted(access.member) + " does not exist in " + quoted(owner.name), &access);
  }
  if (const Builtin* row = builtin_method(receiver_kind(owner), access.member)) {
    _resolve(&access, Resolution::builtin_method, nullptr, nullptr, row);
    return TypeInfo("bound_builtin:" + owner.name + ":" + access.member);
  }
  // Members of values whose type is not tracked, and unknown members of built-in values, are any.
  return ANY;
}

TypeInfo Analyzer::_list_literal_type(ast::ListLiteral& literal, Scope& scope,
                                      const CurrentClass& current_class) {
  if (literal.items.empty()) return list_of(ANY);
  std::vector<TypeInfo> items;
  items.reserve(literal.items.size());
  for (ast::Node* item : literal.items) items.push_back(expr_type(item, scope, current_class));
  // The first item's type, if every item fits it; else any.
  for (const TypeInfo& item : items) {
    if (!_is_assignable(items.front(), item)) return list_of(ANY);
  }
  return list_of(items.front());
}

TypeInfo Analyzer::_dict_literal_type(ast::DictLiteral& literal, Scope& scope,
                                      const CurrentClass& current_class) {
  if (literal.entries.empty()) return dict_of(ANY, ANY);
  // All keys are typed before any value.
  std::vector<TypeInfo> keys, values;
  keys.reserve(literal.entries.size());
  values.reserve(literal.entries.size());
  for (ast::DictEntry* entry : literal.entries) keys.push_back(expr_type(entry->key, scope, current_class));
  for (ast::DictEntry* entry : literal.entries)
    values.push_back(expr_type(entry->value, scope, current_class));
  auto common = [this](const std::vector<TypeInfo>& types) {
    for (const TypeInfo& type : types) {
      if (!_is_assignable(types.front(), type)) return ANY;
    }
    return types.front();
  };
  return dict_of(common(keys), common(values));
}

TypeInfo Analyzer::_ternary_type(ast::TernaryExpr& expr, Scope& scope, const CurrentClass& current_class) {
  TypeInfo condition = expr_type(expr.condition, scope, current_class);
  if (condition != BOOL && condition != ANY) {
    error("Ternary condition must be bool, not " + condition.display(), expr.condition);
  }
  TypeInfo then_type = expr_type(expr.then_value, scope, current_class);
  TypeInfo else_type = expr_type(expr.else_value, scope, current_class);
  // The wider of the two branches, or any when neither fits the other.
  if (_is_assignable(then_type, else_type)) return then_type;
  if (_is_assignable(else_type, then_type)) return else_type;
  return ANY;
}

}  // namespace tavro::semantics
