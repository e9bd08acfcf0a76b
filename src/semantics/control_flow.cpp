// Conditions, branches and loops: if, switch, try, while, do-while, for and for-in. Each block gets
// a scope of its own unless a rule below says otherwise.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

void Analyzer::_child_block(std::span<ast::Node* const> block, Scope& scope,
                            CurrentReturn current_return, CurrentClass current_class) {
  Scope inner(&scope);
  analyze_block(block, inner, current_return, current_class);
}

void Analyzer::_loop_body(std::span<ast::Node* const> body, Scope& scope,
                          CurrentReturn current_return, CurrentClass current_class) {
  // An error ends the whole analysis, so the depth needs no restoring on the way out of one.
  ++loop_depth;
  analyze_block(body, scope, current_return, current_class);
  --loop_depth;
}

// A condition must be bool (or any). `construct` names the statement in the message ("if", "while").
void Analyzer::_condition(ast::Node* condition, const char* construct, Scope& scope,
                          CurrentClass current_class) {
  Type type = expr_type(condition, scope, current_class);
  if (type != BOOL && type != ANY) {
    error(std::string(construct) + " condition must be bool, not " + type->display(), condition);
  }
}

void Analyzer::_if(ast::IfStmt& stmt, Scope& scope, CurrentReturn current_return,
                   CurrentClass current_class) {
  _condition(stmt.condition, "if", scope, current_class);
  _child_block(stmt.then_block, scope, current_return, current_class);
  for (ast::ElifPart& part : stmt.elif_parts) {
    _condition(part.condition, "else if", scope, current_class);
    _child_block(part.block, scope, current_return, current_class);
  }
  if (stmt.else_block) _child_block(*stmt.else_block, scope, current_return, current_class);
}

void Analyzer::_try(ast::TryCatchStmt& stmt, Scope& scope, CurrentReturn current_return,
                    CurrentClass current_class) {
  _child_block(stmt.try_block, scope, current_return, current_class);
  // The catch block shares the scope of the caught error's name, so redeclaring that name fails.
  Scope catch_scope(&scope);
  catch_scope.declare(stmt.catch_var, ANY, &stmt);
  analyze_block(stmt.catch_block, catch_scope, current_return, current_class);
  if (stmt.finally_block) _child_block(*stmt.finally_block, scope, current_return, current_class);
}

void Analyzer::_switch(ast::SwitchStmt& stmt, Scope& scope, CurrentReturn current_return,
                       CurrentClass current_class) {
  Type switch_type = expr_type(stmt.value, scope, current_class);
  for (ast::SwitchCase* switch_case : stmt.cases) {
    Type case_type = expr_type(switch_case->value, scope, current_class);
    // A case may be narrower or wider than the switched value, but not unrelated to it.
    bool related = switch_type == ANY || case_type == ANY || _is_assignable(switch_type, case_type) ||
                   _is_assignable(case_type, switch_type);
    if (!related) {
      error("Incompatible case type: switch is " + switch_type->display() + " but case is " +
                case_type->display(),
            switch_case);
    }
    _child_block(switch_case->body, scope, current_return, current_class);
  }
  // A switch is not a loop: `break` inside it needs an enclosing loop.
  if (stmt.default_block) _child_block(*stmt.default_block, scope, current_return, current_class);
}

void Analyzer::_while(ast::WhileStmt& stmt, Scope& scope, CurrentReturn current_return,
                      CurrentClass current_class) {
  _condition(stmt.condition, "while", scope, current_class);
  Scope body_scope(&scope);
  _loop_body(stmt.body, body_scope, current_return, current_class);
}

void Analyzer::_do_while(ast::DoWhileStmt& stmt, Scope& scope, CurrentReturn current_return,
                         CurrentClass current_class) {
  {
    Scope body_scope(&scope);
    _loop_body(stmt.body, body_scope, current_return, current_class);
  }
  // Checked after the body, in the enclosing scope: the body's names are not visible here.
  _condition(stmt.condition, "do-while", scope, current_class);
}

void Analyzer::_for_in(ast::ForInStmt& stmt, Scope& scope, CurrentReturn current_return,
                       CurrentClass current_class) {
  Type iterable = expr_type(stmt.iterable, scope, current_class);
  Type item = nullptr;
  if (is_list(iterable)) {
    item = element_type(iterable);
  } else if (is_dict(iterable)) {
    item = key_type(iterable);
  } else if (iterable == ANY) {
    item = ANY;
  } else {
    error("for-in requires list or dict, not " + iterable->display(), &stmt);
  }
  // The body shares the loop variable's scope, so redeclaring the loop variable fails.
  Scope loop_scope(&scope);
  loop_scope.declare(stmt.var_name, item, &stmt);
  _loop_body(stmt.body, loop_scope, current_return, current_class);
}

void Analyzer::_for(ast::ForStmt& stmt, Scope& scope, CurrentReturn current_return,
                    CurrentClass current_class) {
  Scope loop_scope(&scope);
  auto header_part = [&](ast::Node* part) {
    if (part == nullptr) return;
    if (part->is<ast::VarDecl>() || part->is<ast::Assign>() || part->is<ast::CompoundAssign>() ||
        part->is<ast::ExprStmt>()) {
      analyze_stmt(part, loop_scope, current_return, current_class);
    } else {
      expr_type(part, loop_scope, current_class);
    }
  };
  header_part(stmt.init);
  if (stmt.condition) _condition(stmt.condition, "for", loop_scope, current_class);
  header_part(stmt.update);
  // The body gets its own scope, so it may declare again a name that the header declared.
  Scope body_scope(&loop_scope);
  _loop_body(stmt.body, body_scope, current_return, current_class);
}

}  // namespace tavro::semantics
