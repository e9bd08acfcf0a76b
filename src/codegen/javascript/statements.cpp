// Statements, blocks and functions, and the lowering of switch, for-in and C-style for (classes
// are in classes.cpp).
#include <string>

#include "codegen/javascript/generator.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

void Generator::append_parameter_list(std::string& out, const std::vector<Param>& params) const {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) out += ", ";
    append_variable_text(out, params[i].name);
  }
}

namespace {

// At the start of a statement JavaScript reads "{" as a block, so an expression whose text begins
// with an object literal (an index on a dictionary literal) is put in parentheses there.
// The text written into `out` from `start` on is such an expression.
void statement_start(std::string& out, std::size_t start) {
  if (out.size() > start && out[start] == '{') {
    out.insert(start, 1, '(');
    out += ')';
  }
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return text.substr(first, last - first + 1);
}

}  // namespace

void unsupported(const Node& node) {
  throw TranspileError("Unsupported node: " + std::string(node.class_name()));
}

std::string Generator::next_switch_temp() { return "__tavro_switch_" + std::to_string(switch_counter_++); }

void Generator::block(Emitter& out, std::span<Node* const> statements, int level, const std::string* update) {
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
    expression_line(out, node, level);
    return;
  }
  switch (node->kind) {
    case NodeKind::VarDecl: {
      // The initial value is written before the name is declared: it reads an outer variable of
      // the same name.
      const auto& decl = *node->as<VarDecl>();
      const std::uint32_t number = fresh_number(decl.name);
      std::string& line = out.start_line(level);
      line += decl.is_const ? "const " : "let ";
      append_declared(line, decl.name, number);
      line += " = ";
      expression(line, decl.value);
      line += ';';
      scopes_.declare(decl.name, number);
      return;
    }
    case NodeKind::Assign: {
      const auto& assign = *node->as<Assign>();
      note_entry_write(assign.target);
      note_variable_write(assign.target);
      std::string& line = out.start_line(level);
      const std::size_t start = line.size();
      expression(line, assign.target);
      statement_start(line, start);
      line += " = ";
      expression(line, assign.value);
      line += ';';
      return;
    }
    case NodeKind::CompoundAssign: {
      const auto& assign = *node->as<CompoundAssign>();
      note_variable_write(assign.target);
      std::string& line = out.start_line(level);
      const std::size_t start = line.size();
      expression(line, assign.target);
      statement_start(line, start);
      const std::size_t target_end = line.size();
      if (assigns_loosely(assign)) {
        // "t = __tavro_plus(t, v);" (see adds_loosely): the target is read, then the value.
        needs_.insert("plus");
        line += " = __tavro_plus(";
        line.append(line, start, target_end - start);
        line += ", ";
        expression(line, assign.value);
        line += ");";
        return;
      }
      line += ' ';
      line += assign.op;
      line += "= ";
      expression(line, assign.value);
      line += ';';
      if ((assign.op == "*" || assign.op == "%") && is_int(assign.target) &&
          shared::is_simple_expression(assign.target)) {
        // A whole number that a product or remainder leaves at a negative zero (see
        // expressions.cpp) becomes a plain zero.
        line += ' ';
        line.append(line, start, target_end - start);
        line += " += 0;";
      }
      return;
    }
    case NodeKind::ExprStmt:
      expression_line(out, node->as<ExprStmt>()->expr, level);
      return;
    case NodeKind::Print: {
      std::string& line = out.start_line(level);
      line += "console.log(";
      expression(line, node->as<Print>()->expr);
      line += ");";
      return;
    }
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
      if (value == nullptr) {
        out.line(level, "return;");
        return;
      }
      std::string& line = out.start_line(level);
      line += "return ";
      expression(line, value);
      line += ';';
      return;
    }
    case NodeKind::FuncDecl: {
      const auto& func = *node->as<FuncDecl>();
      std::string& line = out.start_line(level);
      line += "function ";
      append_name(line, func.name);
      function_like(out, line, func.params, func.body, level);
      return;
    }
    case NodeKind::MethodDecl: {
      const auto& method = *node->as<MethodDecl>();
      std::string& line = out.start_line(level);
      append_method_text(line, method.name);
      function_like(out, line, method.params, method.body, level);
      return;
    }
    case NodeKind::ConstructorDecl: {
      const auto& ctor = *node->as<ConstructorDecl>();
      function_like(out, out.start_line(level) += "constructor", ctor.params, ctor.body, level);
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
      std::string& line = out.start_line(level);
      line += "while (";
      expression(line, loop.condition);
      line += ") {";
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
      std::string& line = out.start_line(level);
      line += "} while (";
      expression(line, loop.condition);
      line += ");";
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

void Generator::note_variable_write(const Node* target) {
  const Var* var = target != nullptr ? target->as<Var>() : nullptr;
  if (var == nullptr || var->_implicit_this) return;
  if (const std::uint32_t* loop = loop_names_.find(var->name)) loop_assigned_[*loop] = true;
}

void Generator::expression_line(Emitter& out, const Node* node, int level) {
  std::string& line = out.start_line(level);
  const std::size_t start = line.size();
  expression(line, node);
  statement_start(line, start);
  line += ';';
}

void Generator::function_like(Emitter& out, std::string& head, const std::vector<Param>& params,
                              std::span<Node* const> body, int level) {
  head += '(';
  append_parameter_list(head, params);
  head += ") {";
  ScopeGuard scope(*this);
  for (const Param& param : params) scopes_.declare(param.name);
  block(out, body, level + 1, nullptr);
  out.line(level, "}");
}

void Generator::if_stmt(Emitter& out, const IfStmt& node, int level, const std::string* update) {
  {
    std::string& line = out.start_line(level);
    line += "if (";
    expression(line, node.condition);
    line += ") {";
  }
  scoped_block(out, node.then_block, level + 1, update);
  for (const ElifPart& part : node.elif_parts) {
    const Locating here(out, part.condition);
    std::string& line = out.start_line(level);
    line += "} else if (";
    expression(line, part.condition);
    line += ") {";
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
    std::string& line = out.start_line(level);
    line += "} catch (";
    declare(node.catch_var, line, false);
    line += ") {";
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
  {
    std::string& line = out.start_line(level);
    line += "const ";
    line += temp;
    line += " = ";
    expression(line, node.value);
    line += ';';
  }
  bool first = true;
  for (const SwitchCase* item : node.cases) {
    const Locating here(out, item);
    std::string& line = out.start_line(level);
    line += first ? "if (" : "else if (";
    line += temp;
    line += " === ";
    expression(line, item->value);
    line += ") {";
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
  // Whether the body assigns it (any variable of its name, as the body's statements are written)
  // is known once the body is written, so the loop is written with `const`, which becomes `let`
  // when it does.
  // The iterable reads an outer variable of the loop variable's name; the body shares the loop
  // variable's scope.
  const std::uint32_t number = fresh_number(node.var_name);
  needs_.insert("iter");
  std::string& line = out.start_line(level);
  line += "for (";
  const std::size_t keyword_at = line.size();
  line += "const ";
  append_declared(line, node.var_name, number);
  line += " of __tavro_iter(";
  expression(line, node.iterable);
  line += ")) {";
  ScopeGuard scope(*this);
  scopes_.declare(node.var_name, number);
  loop_names_.open();
  loop_names_.declare(node.var_name, static_cast<std::uint32_t>(loop_assigned_.size()));
  loop_assigned_.push_back(false);
  block(out, node.body, level + 1, nullptr);
  const bool assigned = loop_assigned_.back();
  loop_assigned_.pop_back();
  loop_names_.close();
  if (assigned) {
    if (const std::uint32_t* outer = loop_names_.find(node.var_name)) loop_assigned_[*outer] = true;
    out.shorten_later(keyword_at, std::string_view("const ").size(), "let ");
  }
  // The keywords of nested loops are all put right in one pass once the outermost loop is
  // written, so deep nesting costs time linear in the text.
  if (loop_assigned_.empty()) out.apply_shortenings();
  out.line(level, "}");
}

void Generator::for_clause(Emitter& out, const Node* clause, int level) {
  // A plain expression (which the loop header may hold in place of a statement) is closed with
  // ";" so that its line cannot run on into the next one.
  if (ast::is_expression(clause->kind)) {
    expression_line(out, clause, level);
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
  {
    std::string& line = out.start_line(level);
    line += "while (";
    if (node.condition) {
      expression(line, node.condition);
    } else {
      line += "true";
    }
    line += ") {";
  }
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
    out.start_line(level + 1).append(update) += ';';
  } else {
    scoped_block(out, node.body, level + 1, node.update ? &update : nullptr);
    const Locating here(out, node.update);
    if (node.update) out.start_line(level + 1).append(update) += ';';
  }
  out.line(level, "}");
  if (own_block) out.line(level - 1, "}");
}

}  // namespace tavro::codegen::javascript
