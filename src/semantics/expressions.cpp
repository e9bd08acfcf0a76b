// Expression typing: the dispatch over expression kinds, and the rules for literals, names, `this`,
// member reads, list and dictionary literals and the conditional operator. Typing a node twice
// gives the same type: the only changes made to the tree (field marks, rewritten calls) are
// idempotent.
#include <stdexcept>

#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

Type Analyzer::expr_type(ast::Node* expr, Scope& scope, CurrentClass current_class) {
  Type type = _expr_type(expr, scope, current_class);
  // A literal's type is read from its value (Facts::type_of), so it takes no entry.
  if (expr->kind != ast::NodeKind::Literal) facts_.record(expr).type_number = type->number;
  return type;
}

Fact& Analyzer::_resolve(ast::Node* node, Resolution resolution, const ast::Node* declaration,
                         const Builtin* builtin) {
  Fact& fact = facts_.record(node);
  fact.resolution = resolution;
  fact.target = builtin != nullptr ? static_cast<const void*>(builtin) : static_cast<const void*>(declaration);
  return fact;
}

Type Analyzer::_expr_type(ast::Node* expr, Scope& scope, CurrentClass current_class) {
  // The tree builder never leaves out an expression that the grammar requires.
  if (expr == nullptr) throw std::logic_error("syntax tree lacks a required expression");
  switch (expr->kind) {
    case ast::NodeKind::Literal:
      return literal_type(expr->as<ast::Literal>()->value());
    case ast::NodeKind::Var:
      return _var_type(*expr->as<ast::Var>(), scope, current_class);
    case ast::NodeKind::ThisRef:
      if (!current_class) error("Use of 'this' outside of a class", expr);
      return current_class->type;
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
      // a loop, from the innermost operator out (left operand first, as always). The spines of
      // the chains being typed share one stack, this chain's on top.
      const std::size_t base = spines_.size();
      ast::Node* leaf = expr;
      while (leaf->kind == ast::NodeKind::BinOp) {
        spines_.push_back(leaf->as<ast::BinOp>());
        leaf = spines_.back()->left;
      }
      Type left = expr_type(leaf, scope, current_class);
      for (std::size_t i = spines_.size(); i-- > base;) {
        ast::BinOp* binop = spines_[i];
        Type right = expr_type(binop->right, scope, current_class);
        left = infer_binop(binop->op, left, right, binop);
        if (binop != expr) facts_.record(binop).type_number = left->number;
      }
      spines_.resize(base);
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

void Analyzer::_mark_if_field(ast::Var& var, Scope& scope, CurrentClass current_class) {
  // A name whose nearest declaration is a field of the enclosing class is written with the
  // receiver in front by the generators. A parameter or local of that name hides the field.
  if (!current_class) return;
  Scope* owner = scope.resolve_scope(var.name);
  if (owner != nullptr && owner->is_class_scope) var._implicit_this = true;
}

const Analyzer::GlobalName* Analyzer::_global(std::string_view name) {
  auto& slot = global_lookups_.slot(name);
  if (slot.holds(name) && (slot.value.found != nullptr || slot.value.globals_size == globals_.size())) {
    return slot.value.found;
  }
  const auto found = globals_.find(name);
  slot.fill(name, GlobalLookup{found == globals_.end() ? nullptr : &found->second, globals_.size()});
  return slot.value.found;
}

Type Analyzer::_var_type(ast::Var& var, Scope& scope, CurrentClass current_class) {
  // Function and class names win over variables of the same name.
  if (const GlobalName* global = _global(var.name)) {
    if (const CallableSymbol* function = global->function) {
      if (function->declaration) {
        _resolve(&var, Resolution::function, function->declaration);
      } else {
        _resolve(&var, Resolution::builtin_function, nullptr, builtin_function(var.name));
      }
      return types_.named("callable:" + var.name);
    }
    ast::ClassDecl* decl = class_info_[global->class_index].decl;
    _resolve(&var, Resolution::class_name, decl);
    return types_.named("callable_class:" + var.name);
  }
  // The scope that holds the name is found once; a name held by a class scope is a field of the
  // enclosing class (see _mark_if_field).
  const Binding found = scope.resolve(var.name);
  if (found.scope == nullptr) scope.lookup(var.name, &var);  // reports the undeclared name
  if (current_class && found.scope->is_class_scope) var._implicit_this = true;
  if (var._implicit_this) {
    const FieldRef* field = _class_field(current_class->type, var.name);
    _resolve(&var, Resolution::field, field ? field->field : nullptr);
  } else {
    _resolve(&var, Resolution::variable, found.declaration);
  }
  return found.variable.type;
}

Type Analyzer::_member_type(ast::MemberAccess& access, Scope& scope, CurrentClass current_class) {
  Type owner = expr_type(access.obj, scope, current_class);
  if (_class_index(owner) >= 0) {
    if (const FieldRef* field = _class_field(owner, access.member)) {
      _resolve(&access, Resolution::field, field->field);
      return field->type;
    }
    if (const CallableSymbol* method = _class_method(owner, access.member)) {
      _resolve(&access, Resolution::method, method->declaration);
      return types_.named("bound_method:" + owner->name + ":" + access.member);
    }
    error("Member " + quoted(access.member) + " does not exist in " + quoted(owner->name), &access);
  }
  if (const Builtin* row = builtin_method(receiver_kind(owner), access.member)) {
    _resolve(&access, Resolution::builtin_method, nullptr, row);
    return types_.named("bound_builtin:" + owner->name + ":" + access.member);
  }
  // Members of values whose type is not tracked, and unknown members of built-in values, are any.
  return ANY;
}

Type Analyzer::_list_literal_type(ast::ListLiteral& literal, Scope& scope, CurrentClass current_class) {
  if (literal.items.empty()) return list_of(ANY);
  // The first item's type, if every item fits it; else any.
  Type first = nullptr;
  bool all_fit = true;
  for (ast::Node* item : literal.items) {
    Type type = expr_type(item, scope, current_class);
    if (first == nullptr) first = type;
    all_fit = all_fit && _is_assignable(first, type);
  }
  return list_of(all_fit ? first : ANY);
}

Type Analyzer::_dict_literal_type(ast::DictLiteral& literal, Scope& scope, CurrentClass current_class) {
  if (literal.entries.empty()) return dict_of(ANY, ANY);
  // All keys are typed before any value; each side is the first one's type if every one fits it,
  // else any.
  auto common = [&](ast::Node* ast::DictEntry::*part) {
    Type first = nullptr;
    bool all_fit = true;
    for (ast::DictEntry* entry : literal.entries) {
      Type type = expr_type(entry->*part, scope, current_class);
      if (first == nullptr) first = type;
      all_fit = all_fit && _is_assignable(first, type);
    }
    return all_fit ? first : ANY;
  };
  Type key = common(&ast::DictEntry::key);
  return dict_of(key, common(&ast::DictEntry::value));
}

Type Analyzer::_ternary_type(ast::TernaryExpr& expr, Scope& scope, CurrentClass current_class) {
  Type condition = expr_type(expr.condition, scope, current_class);
  if (condition != BOOL && condition != ANY) {
    error("Ternary condition must be bool, not " + condition->display(), expr.condition);
  }
  Type then_type = expr_type(expr.then_value, scope, current_class);
  Type else_type = expr_type(expr.else_value, scope, current_class);
  // The wider of the two branches, or any when neither fits the other.
  if (_is_assignable(then_type, else_type)) return then_type;
  if (_is_assignable(else_type, then_type)) return else_type;
  return ANY;
}

}  // namespace tavro::semantics
