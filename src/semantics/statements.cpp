// Statement dispatch and the simple statements: declarations, assignments, compound assignments,
// expression and print statements, and returns.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

namespace {

// as<> tests the node's kind, so a null node, or a node of another kind, gives false.
bool is_empty_list_literal(const ast::Node* node) {
  const auto* list = node ? node->as<ast::ListLiteral>() : nullptr;
  return list && list->items.empty();
}

bool is_empty_dict_literal(const ast::Node* node) {
  const auto* dict = node ? node->as<ast::DictLiteral>() : nullptr;
  return dict && dict->entries.empty();
}

}  // namespace

// Statements are analysed in order in one scope, so a declaration is visible to the statements
// after it and not to those before.
void Analyzer::analyze_block(std::span<ast::Node* const> block, Scope& scope,
                             CurrentReturn current_return, CurrentClass current_class) {
  for (ast::Node* stmt : block) analyze_stmt(stmt, scope, current_return, current_class);
}

void Analyzer::analyze_stmt(ast::Node* stmt, Scope& scope, CurrentReturn current_return,
                            CurrentClass current_class) {
  // Each statement kind goes to its own handler. Kinds that are parts of declarations or
  // expressions leave the switch and reach the unsupported-statement error.
  switch (stmt->kind) {
    case ast::NodeKind::ImportStmt:
      return;  // imports were expanded before analysis
    case ast::NodeKind::VarDecl:
      return _var_decl(*stmt->as<ast::VarDecl>(), scope, current_class);
    case ast::NodeKind::Assign:
      return _assign(*stmt->as<ast::Assign>(), scope, current_class);
    case ast::NodeKind::CompoundAssign:
      return _compound_assign(*stmt->as<ast::CompoundAssign>(), scope, current_class);
    case ast::NodeKind::ExprStmt:
      // Expression and print statements are typed only for the errors this reports; the resulting
      // type is discarded.
      expr_type(stmt->as<ast::ExprStmt>()->expr, scope, current_class);
      return;
    case ast::NodeKind::Print:
      expr_type(stmt->as<ast::Print>()->expr, scope, current_class);
      return;
    case ast::NodeKind::FuncDecl:
      return _func_decl(*stmt->as<ast::FuncDecl>(), scope, current_class);
    case ast::NodeKind::ClassDecl:
      // A class declaration is analysed without the enclosing return type or class.
      return _class_decl(*stmt->as<ast::ClassDecl>(), scope);
    case ast::NodeKind::IfStmt:
      return _if(*stmt->as<ast::IfStmt>(), scope, current_return, current_class);
    case ast::NodeKind::TryCatchStmt:
      return _try(*stmt->as<ast::TryCatchStmt>(), scope, current_return, current_class);
    case ast::NodeKind::SwitchStmt:
      return _switch(*stmt->as<ast::SwitchStmt>(), scope, current_return, current_class);
    case ast::NodeKind::WhileStmt:
      return _while(*stmt->as<ast::WhileStmt>(), scope, current_return, current_class);
    case ast::NodeKind::DoWhileStmt:
      return _do_while(*stmt->as<ast::DoWhileStmt>(), scope, current_return, current_class);
    case ast::NodeKind::ForInStmt:
      return _for_in(*stmt->as<ast::ForInStmt>(), scope, current_return, current_class);
    case ast::NodeKind::ForStmt:
      return _for(*stmt->as<ast::ForStmt>(), scope, current_return, current_class);
    case ast::NodeKind::BreakStmt:
      // break and continue are rejected when loop_depth is zero, that is, when no loop handler has
      // raised it.
      if (loop_depth == 0) error("break outside of a loop", stmt);
      return;
    case ast::NodeKind::ContinueStmt:
      if (loop_depth == 0) error("continue outside of a loop", stmt);
      return;
    case ast::NodeKind::ReturnStmt:
      return _return(*stmt->as<ast::ReturnStmt>(), scope, current_return, current_class);
    // The remaining kinds are listed instead of using a default, so a kind added to NodeKind and
    // left unhandled here can draw a compiler switch warning.
    case ast::NodeKind::TypeRef:
    case ast::NodeKind::ListTypeRef:
    case ast::NodeKind::DictTypeRef:
    case ast::NodeKind::Program:
    case ast::NodeKind::FieldDecl:
    case ast::NodeKind::ConstructorDecl:
    case ast::NodeKind::MethodDecl:
    case ast::NodeKind::SwitchCase:
    case ast::NodeKind::TernaryExpr:
    case ast::NodeKind::FuncCall:
    case ast::NodeKind::BinOp:
    case ast::NodeKind::UnaryOp:
    case ast::NodeKind::Literal:
    case ast::NodeKind::Var:
    case ast::NodeKind::ThisRef:
    case ast::NodeKind::MemberAccess:
    case ast::NodeKind::IndexAccess:
    case ast::NodeKind::ListLiteral:
    case ast::NodeKind::DictEntry:
    case ast::NodeKind::DictLiteral:
      break;
  }
  error("Unsupported statement: " + std::string(stmt->class_name()), stmt);
}

void Analyzer::_var_decl(ast::VarDecl& decl, Scope& scope, CurrentClass current_class) {
  // The name is declared only afterwards, so the initialiser still sees an outer variable of that name.
  Type value_type = expr_type(decl.value, scope, current_class);
  // Without an annotation, the variable takes the initialiser's inferred type; an int initialiser
  // makes it int.
  if (decl.type_ref == nullptr) {
    scope.declare(decl.name, value_type, &decl, decl.is_const);
    return;
  }
  Type declared = to_type(decl.type_ref);
  // An empty literal takes the declared container type.
  bool empty_fits = (is_list(declared) && is_empty_list_literal(decl.value)) ||
                    (is_dict(declared) && is_empty_dict_literal(decl.value));
  if (!empty_fits && !_is_assignable(declared, value_type)) {
    error("Cannot initialize " + quoted(decl.name) + " of type " + declared->display() + " with " +
              value_type->display(),
          &decl);
  }
  // The annotated type is recorded, not the initialiser's, so later uses and assignments are
  // checked against the annotation.
  scope.declare(decl.name, declared, &decl, decl.is_const);
}

void Analyzer::_assign(ast::Assign& stmt, Scope& scope, CurrentClass current_class) {
  Type value_type = expr_type(stmt.value, scope, current_class);
  // The value is typed before the empty-literal check, so errors inside it are reported first.
  bool empty_list = is_empty_list_literal(stmt.value);
  if (empty_list || is_empty_dict_literal(stmt.value)) {
    // An empty literal takes the type of the container it is stored into.
    Type target_type = expr_type(stmt.target, scope, current_class);
    if (empty_list ? is_list(target_type) : is_dict(target_type)) {
      validate_assignment_target(stmt.target, target_type, scope, current_class);
      return;
    }
  }
  validate_assignment_target(stmt.target, value_type, scope, current_class);
}

void Analyzer::_compound_assign(ast::CompoundAssign& stmt, Scope& scope, CurrentClass current_class) {
  // a op= b is typed as a op b through infer_binop. For an int target with a float value, the
  // result is float, and that result must then be assignable back to int.
  Type target_type = expr_type(stmt.target, scope, current_class);
  Type value_type = expr_type(stmt.value, scope, current_class);
  Type result = infer_binop(stmt.op, target_type, value_type, &stmt);
  if (!_is_assignable(target_type, result)) {
    error("Cannot apply '" + stmt.op + "=': target type " + target_type->display() +
              " is incompatible with result " + result->display(),
          &stmt);
  }
  validate_assignment_target(stmt.target, result, scope, current_class);
}

void Analyzer::_return(ast::ReturnStmt& stmt, Scope& scope, CurrentReturn current_return,
                       CurrentClass current_class) {
  // current_return is null outside a function, and a return there is rejected before its value is
  // typed.
  if (!current_return) error("return outside of a function", &stmt);
  // A bare return counts as VOID, so it passes only where VOID is assignable to the function's
  // return type.
  Type returned = stmt.value ? expr_type(stmt.value, scope, current_class) : VOID;
  if (!_is_assignable(current_return, returned)) {
    error(
        "Incompatible return type: expected " + current_return->display() + " but got " + returned->display(),
        &stmt);
  }
}

}  // namespace tavro::semantics
