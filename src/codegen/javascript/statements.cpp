// Statements, blocks and functions, and the lowering of switch, for-in and C-style for (classes
// are in classes.cpp).
#include <string>

#include "codegen/javascript/generator.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

std::string Generator::parameter_list(const std::vector<Param>& params) const {
  std::string text;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) text += ", ";
    text += variable_text(params[i].name);
  }
  return text;
}

namespace {

// At the start of a statement JavaScript reads "{" as a block, so an expression whose text begins
// with an object literal (an index on a dictionary literal) is put in parentheses there.
std::string statement_start(std::string text) {
  if (!text.empty() && text.front() == '{') return "(" + text + ")";
  return text;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return text.substr(first, last - first + 1);
}

// Whether the body of a for-in loop assigns its loop variable, which then cannot be a `const`.
bool assigns_variable(const std::vector<Node*>& body, std::string_view name) {
  bool found = false;
  walk(body, [&](Node* node) {
    const Node* target = nullptr;
    if (auto* assign = node->as<Assign>()) target = assign->target;
    if (auto* compound = node->as<CompoundAssign>()) target = compound->target;
    if (const Var* var = target ? target->as<Var>() : nullptr) {
      if (var->name == name && !var->_implicit_this) found = true;
    }
  });
  return found;
}

}  // namespace

void unsupported(const Node& node) {
  throw TranspileError("Unsupported node: " + std::string(node.class_name()));
}

std::string Generator::next_switch_temp() { return "__tavro_switch_" + std::to_string(switch_counter_++); }

void Generator::block(Emitter& out, const std::vector<Node*>& statements, int level,
                      const std::string* update) {
  if (statements.empty()) {
    out.line(level, ";");
    return;
  }
  for (const Node* stmt : statements) statement(out, stmt, level, update);
}

void Generator::statement(Emitter& out, const Node* node, int level, const std::string* update) {
  if (!node) return;
  const Locating here(out, node);
  if (ast::is_expression(node->kind)) {
    out.line(level, statement_start(expression(node)) + ";");
    return;
  }
  switch (node->kind) {
    case NodeKind::VarDecl: {
      // The initial value is written before the name is declared: it reads an outer variable of
      // the same name.
      const auto& decl = *node->as<VarDecl>();
      const std::string value = expression(decl.value);
      out.line(level, (decl.is_const ? "const " : "let ") + declare(decl.name) + " = " + value + ";");
      return;
    }
    case NodeKind::Assign: {
      const auto& assign = *node->as<Assign>();
      note_entry_write(assign.target);
      out.line(level, statement_start(expression(assign.target)) + " = " + expression(assign.value) + ";");
      return;
    }
    case NodeKind::CompoundAssign: {
      const auto& assign = *node->as<CompoundAssign>();
      const std::string target = expression(assign.target);
      std::string text = statement_start(target) + " " + assign.op + "= " + expression(assign.value) + ";";
      if ((assign.op == "*" || assign.op == "%") && is_int(assign.target) &&
          shared::is_simple_expression(assign.target)) {
        // A whole number that a product or remainder leaves at a negative zero (see
        // expressions.cpp) becomes a plain zero.
        text += " " + statement_start(target) + " += 0;";
      }
      out.line(level, text);
      return;
    }
    case NodeKind::ExprStmt:
      out.line(level, statement_start(expression(node->as<ExprStmt>()->expr)) + ";");
      return;
    case NodeKind::Print:
      out.line(level, "console.log(" + expression(node->as<Print>()->expr) + ");");
      return;
    case NodeKind::BreakStmt:
      out.line(level, "break;");
      return;
    case NodeKind::ContinueStmt:
      // The update of the enclosing C-style `for` runs before the next test, as it does at the end
      // of the body.
      if (update != nullptr && update->starts_with("break ")) {
        // The body of a loop whose update must follow a finally (see for_stmt).
        out.line(level, *update + ";");
        return;
      }
      if (update) out.line(level, *update + ";");
      out.line(level, "continue;");
      return;
    case NodeKind::ReturnStmt: {
      const Node* value = node->as<ReturnStmt>()->value;
      out.line(level, value ? "return " + expression(value) + ";" : "return;");
      return;
    }
    case NodeKind::FuncDecl: {
      const auto& func = *node->as<FuncDecl>();
      function_like(out, "function " + js_name(func.name), func.params, func.body, level);
      return;
    }
    case NodeKind::MethodDecl: {
      const auto& method = *node->as<MethodDecl>();
      function_like(out, method_text(method.name), method.params, method.body, level);
      return;
    }
    case NodeKind::ConstructorDecl: {
      const auto& ctor = *node->as<ConstructorDecl>();
      function_like(out, "constructor", ctor.params, ctor.body, level);
      return;
    }
    case NodeKind::ClassDecl:
      class_decl(out, *node->as<ClassDecl>(), level);
      return;
    case NodeKind::IfStmt:
      if_stmt(out, *node->as<IfStmt>(), level, update);
      return;
    case NodeKind::TryCatchStmt:
      try_stmt(out, *node->as<TryCatchStmt>(), level, update);
      return;
    case NodeKind::SwitchStmt:
      switch_stmt(out, *node->as<SwitchStmt>(), level, update);
      return;
    case NodeKind::WhileStmt: {
      const auto& loop = *node->as<WhileStmt>();
      out.line(level, "while (" + expression(loop.condition) + ") {");
      scoped_block(out, loop.body, level + 1, nullptr);
      out.line(level, "}");
      return;
    }
    case NodeKind::DoWhileStmt: {
      // JavaScript's own do-while, so a `continue` in the body goes to the test.
      const auto& loop = *node->as<DoWhileStmt>();
      out.line(level, "do {");
      scoped_block(out, loop.body, level + 1, nullptr);
      const Locating test(out, loop.condition);
      out.line(level, "} while (" + expression(loop.condition) + ");");
      return;
    }
    case NodeKind::ForInStmt:
      for_in_stmt(out, *node->as<ForInStmt>(), level);
      return;
    case NodeKind::ForStmt:
      for_stmt(out, *node->as<ForStmt>(), level);
      return;
    case NodeKind::TypeRef:
    case NodeKind::ListTypeRef:
    case NodeKind::DictTypeRef:
    case NodeKind::Program:
    case NodeKind::ImportStmt:
    case NodeKind::FieldDecl:
    case NodeKind::SwitchCase:
    case NodeKind::DictEntry:
    case NodeKind::TernaryExpr:
    case NodeKind::FuncCall:
    case NodeKind::BinOp:
    case NodeKind::UnaryOp:
    case NodeKind::Literal:
    case NodeKind::Var:
    case NodeKind::ThisRef:
    case NodeKind::MemberAccess:
    case NodeKind::IndexAccess:
    case NodeKind::ListLiteral:
    case NodeKind::DictLiteral:
      break;
  }
  unsupported(*node);
}

void Generator::function_like(Emitter& out, std::string_view head, const std::vector<Param>& params,
                              const std::vector<Node*>& body, int level) {
  out.line(level, std::string(head) + "(" + parameter_list(params) + ") {");
  ScopeGuard scope(*this);
  for (const Param& param : params) declare(param.name, false);
  block(out, body, level + 1, nullptr);
  out.line(level, "}");
}

void Generator::if_stmt(Emitter& out, const IfStmt& node, int level, const std::string* update) {
  out.line(level, "if (" + expression(node.condition) + ") {");
  scoped_block(out, node.then_block, level + 1, update);
  for (const ElifPart& part : node.elif_parts) {
    const Locating here(out, part.condition);
    out.line(level, "} else if (" + expression(part.condition) + ") {");
    scoped_block(out, part.block, level + 1, update);
  }
  if (node.else_block) {
    out.line(level, "} else {");
    scoped_block(out, *node.else_block, level + 1, update);
  }
  out.line(level, "}");
}

void Generator::try_stmt(Emitter& out, const TryCatchStmt& node, int level, const std::string* update) {
  out.line(level, "try {");
  scoped_block(out, node.try_block, level + 1, update);
  {
    ScopeGuard scope(*this);
    out.line(level, "} catch (" + declare(node.catch_var, false) + ") {");
    block(out, node.catch_block, level + 1, update);
  }
  if (node.finally_block) {
    out.line(level, "} finally {");
    scoped_block(out, *node.finally_block, level + 1, update);
  }
  out.line(level, "}");
}

void Generator::switch_stmt(Emitter& out, const SwitchStmt& node, int level, const std::string* update) {
  // The value is evaluated once into a temporary and compared with strict equality; there is no
  // fall-through. The number is taken before any case body is written, so an outer switch gets a
  // lower number than the switches inside its cases.
  const std::string temp = next_switch_temp();
  out.line(level, "const " + temp + " = " + expression(node.value) + ";");
  bool first = true;
  for (const SwitchCase* item : node.cases) {
    const Locating here(out, item);
    out.line(level, (first ? "if (" : "else if (") + temp + " === " + expression(item->value) + ") {");
    scoped_block(out, item->body, level + 1, update);
    out.line(level, "}");
    first = false;
  }
  if (node.default_block) {
    out.line(level, first ? "if (true) {" : "else {");
    scoped_block(out, *node.default_block, level + 1, update);
    out.line(level, "}");
  } else if (first) {
    out.line(level, ";");
  }
}

void Generator::for_in_stmt(Emitter& out, const ForInStmt& node, int level) {
  // The loop variable is an ordinary variable that the body may assign; `const` is kept for the
  // loops that do not.
  const char* keyword = assigns_variable(node.body, node.var_name) ? "let " : "const ";
  // The iterable reads an outer variable of the loop variable's name; the body shares the loop
  // variable's scope.
  const std::string iterable = expression(node.iterable);
  ScopeGuard scope(*this);
  needs_.insert("iter");
  out.line(level,
           "for (" + std::string(keyword) + declare(node.var_name) + " of __tavro_iter(" + iterable + ")) {");
  block(out, node.body, level + 1, nullptr);
  out.line(level, "}");
}

void Generator::for_clause(Emitter& out, const Node* clause, int level) {
  // A plain expression (which the loop header may hold in place of a statement) is closed with
  // ";" so that its line cannot run on into the next one.
  if (ast::is_expression(clause->kind)) {
    out.line(level, statement_start(expression(clause)) + ";");
  } else {
    statement(out, clause, level, nullptr);
  }
}

void Generator::for_stmt(Emitter& out, const ForStmt& node, int level) {
  // A declared loop variable gets a block of its own, so that it belongs to the loop and two loops
  // in one block may declare the same name.
  const bool own_block = node.init && node.init->is<VarDecl>();
  // The init, condition and update belong to the loop's scope, the body to a scope within it.
  ScopeGuard loop_scope(*this);
  if (own_block) {
    out.line(level, "{");
    ++level;
  }
  if (node.init) {
    for_clause(out, node.init, level);
  } else {
    out.line(level, ";");
  }
  out.line(level, "while (" + (node.condition ? expression(node.condition) : std::string("true")) + ") {");
  std::string update;
  if (node.update) {
    Emitter update_out;
    for_clause(update_out, node.update, 0);
    update = trim(update_out.take());
    if (!update.empty() && update.back() == ';') update.pop_back();
  }
  if (node.update && ir::continue_runs_finally(node.body)) {
    // A `continue` that leaves a try through its finally must run the finally before the update:
    // the body stands in a labelled block, which a `continue` leaves with "break {label};", and
    // the update follows the block.
    const std::string label = "__tavro_body_" + std::to_string(fresh_names_++);
    const std::string leave = "break " + label;
    out.line(level + 1, label + ": {");
    scoped_block(out, node.body, level + 2, &leave);
    out.line(level + 1, "}");
    const Locating here(out, node.update);
    out.line(level + 1, update + ";");
  } else {
    scoped_block(out, node.body, level + 1, node.update ? &update : nullptr);
    const Locating here(out, node.update);
    if (node.update) out.line(level + 1, update + ";");
  }
  out.line(level, "}");
  if (own_block) out.line(level - 1, "}");
}

}  // namespace tavro::codegen::javascript
