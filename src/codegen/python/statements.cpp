// Statement forms, and the lowering of switch, do-while and C-style for into Python.
#include <charconv>

#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::python {

void unsupported(const ast::Node& node) {
  throw TranspileError("Nodo no soportado: " + std::string(node.class_name()));
}

State::NameForm name_form(std::string_view name, const State& state) {
  if (const State::NameForm* form = state.forms.find(name)) return *form;
  const State::NameForm form{python_reserved_names().renaming(name), state.callables.contains(name),
                             state.field_names.contains(name)};
  state.forms.put(name, form);
  return form;
}

void append_py_name(std::string& out, std::string_view name, const State& state) {
  python_reserved_names().append(out, name, name_form(name, state).renaming);
}

void append_variable_text(std::string& out, std::string_view name, const State& state) {
  const State::NameForm form = name_form(name, state);
  if (form.callable) {
    out += "__tavro_var_";
    out += name;
    return;
  }
  python_reserved_names().append(out, name, form.renaming);
}

std::string variable_text(std::string_view name, const State& state) {
  std::string text;
  append_variable_text(text, name, state);
  return text;
}

void append_method_text(std::string& out, std::string_view name, const State& state) {
  const State::NameForm form = name_form(name, state);
  if (form.field) {
    out += "_tavro_method_";
    out += name;
    return;
  }
  python_reserved_names().append(out, name, form.renaming);
}

std::string method_text(std::string_view name, const State& state) {
  std::string text;
  append_method_text(text, name, state);
  return text;
}

void append_parameter_list(std::string& out, const std::vector<ast::Param>& params, bool with_self,
                           const State& state) {
  if (with_self) out += "self";
  bool first = !with_self;
  for (const ast::Param& param : params) {
    if (!first) out += ", ";
    first = false;
    append_variable_text(out, param.name, state);
  }
}

void Generator::statements(std::span<ast::Node* const> list) {
  for (const ast::Node* node : list) statement(node);
}

void Generator::block(std::span<ast::Node* const> list) {
  Indented deeper(out_);
  if (list.empty()) {
    out_.line("pass");
    return;
  }
  open_scope();
  statements(list);
  close_scope();
}

void Generator::loop_body(std::span<ast::Node* const> body, ContinueLines lines) {
  std::swap(continue_lines_, lines);
  block(body);
  std::swap(continue_lines_, lines);
}

// A statement that takes one line, as the update of a C-style `for` is written.
std::string Generator::single_line(const ast::Node* node) {
  const std::size_t start = out_.size();
  statement(node);
  std::string text = out_.cut_from(start);
  const auto first = text.find_first_not_of(" \t\n");
  const auto last = text.find_last_not_of(" \t\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void Generator::function(std::string_view name, bool with_self, const std::vector<ast::Param>& params,
                         std::span<ast::Node* const> body) {
  std::string& header = out_.start_line();
  header += "def ";
  header += name;
  header += '(';
  append_parameter_list(header, params, with_self, state_);
  header += "):";
  out_.end_line();
  // A function starts outside every loop: a `continue` in it cannot belong to an outer loop.
  function_lines(
      params, [](OuterNames&) {}, [&] { loop_body(body, {}); });
}

void Generator::statement(const ast::Node* node) {
  if (node == nullptr) return;
  const Locating here(out_, node);
  switch (node->kind) {
    case ast::NodeKind::VarDecl: {
      const auto& s = *node->as<ast::VarDecl>();
      // The name is written first but declared after its value, which reads an outer variable of
      // the same name.
      const std::uint32_t number = fresh_number(s.name);
      std::string& line = out_.start_line();
      append_declared(line, s.name, number);
      line += " = ";
      expression(s.value, line);
      scopes_.declare(s.name, number);
      out_.end_line();
      return;
    }
    case ast::NodeKind::Assign: {
      const auto& s = *node->as<ast::Assign>();
      note_assignment(s.target);
      std::string& line = out_.start_line();
      expression(s.target, line);
      line += " = ";
      expression(s.value, line);
      out_.end_line();
      return;
    }
    case ast::NodeKind::CompoundAssign: {
      const auto& s = *node->as<ast::CompoundAssign>();
      note_assignment(s.target);
      std::string& line = out_.start_line();
      const std::size_t start = line.size();
      expression(s.target, line);
      if (assigns_loosely(s)) {
        // "t = _tavro_plus(t, v)" (see adds_loosely): the target is read, then the value.
        state_.needs.insert("plus");
        const std::size_t target_end = line.size();
        line += " = _tavro_plus(";
        line.append(line, start, target_end - start);
        line += ", ";
        expression(s.value, line);
        line += ')';
        out_.end_line();
        return;
      }
      line += ' ';
      line += s.op;
      line += "= ";
      operand(s.value, s.op == "+" && is_string(s.target), line);
      out_.end_line();
      return;
    }
    case ast::NodeKind::ExprStmt:
      expression(node->as<ast::ExprStmt>()->expr, out_.start_line());
      out_.end_line();
      return;
    case ast::NodeKind::Print: {
      std::string& line = out_.start_line();
      line += "print(";
      expression(node->as<ast::Print>()->expr, line);
      line += ')';
      out_.end_line();
      return;
    }
    case ast::NodeKind::BreakStmt:
      out_.line("break");
      return;
    case ast::NodeKind::ContinueStmt:
      for (const ContinueLine& line : continue_lines_) {
        for (int i = 0; i < line.extra_level; ++i) out_.indent();
        out_.line(line.text);
        for (int i = 0; i < line.extra_level; ++i) out_.dedent();
      }
      out_.line("continue");
      return;
    case ast::NodeKind::ReturnStmt: {
      const auto& s = *node->as<ast::ReturnStmt>();
      if (s.value == nullptr) {
        out_.line("return");
        return;
      }
      std::string& line = out_.start_line();
      line += "return ";
      expression(s.value, line);
      out_.end_line();
      return;
    }
    case ast::NodeKind::FuncDecl: {
      const auto& s = *node->as<ast::FuncDecl>();
      function_name_.clear();
      append_py_name(function_name_, s.name, state_);
      function(function_name_, false, s.params, s.body);
      return;
    }
    case ast::NodeKind::MethodDecl: {
      const auto& s = *node->as<ast::MethodDecl>();
      function_name_.clear();
      append_method_text(function_name_, s.name, state_);
      function(function_name_, true, s.params, s.body);
      return;
    }
    case ast::NodeKind::ConstructorDecl: {
      const auto& s = *node->as<ast::ConstructorDecl>();
      function("__init__", true, s.params, s.body);
      return;
    }
    case ast::NodeKind::ClassDecl:
      class_declaration(*node->as<ast::ClassDecl>());
      return;
    case ast::NodeKind::IfStmt:
      if_statement(*node->as<ast::IfStmt>());
      return;
    case ast::NodeKind::TryCatchStmt:
      try_statement(*node->as<ast::TryCatchStmt>());
      return;
    case ast::NodeKind::SwitchStmt:
      switch_statement(*node->as<ast::SwitchStmt>());
      return;
    case ast::NodeKind::WhileStmt: {
      const auto& s = *node->as<ast::WhileStmt>();
      std::string& line = out_.start_line();
      line += "while ";
      expression(s.condition, line);
      line += ':';
      out_.end_line();
      loop_body(s.body, {});
      return;
    }
    case ast::NodeKind::DoWhileStmt:
      do_while_statement(*node->as<ast::DoWhileStmt>());
      return;
    case ast::NodeKind::ForInStmt: {
      const auto& s = *node->as<ast::ForInStmt>();
      // The iterable reads an outer variable of the loop variable's name.
      const std::uint32_t number = fresh_number(s.var_name);
      std::string& line = out_.start_line();
      line += "for ";
      append_declared(line, s.var_name, number);
      line += " in ";
      expression(s.iterable, line);
      line += ':';
      out_.end_line();
      open_scope();
      scopes_.declare(s.var_name, number);
      loop_body(s.body, {});
      close_scope();
      return;
    }
    case ast::NodeKind::ForStmt:
      for_statement(*node->as<ast::ForStmt>());
      return;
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
    case ast::NodeKind::DictLiteral:
      // An expression where a statement stands (a C-style `for` header may hold one).
      expression(node, out_.start_line());
      out_.end_line();
      return;
    case ast::NodeKind::TypeRef:
    case ast::NodeKind::ListTypeRef:
    case ast::NodeKind::DictTypeRef:
    case ast::NodeKind::Program:
    case ast::NodeKind::ImportStmt:
    case ast::NodeKind::FieldDecl:
    case ast::NodeKind::SwitchCase:
    case ast::NodeKind::DictEntry:
      unsupported(*node);
  }
  unsupported(*node);
}

void Generator::if_statement(const ast::IfStmt& node) {
  std::string& line = out_.start_line();
  line += "if ";
  expression(node.condition, line);
  line += ':';
  out_.end_line();
  block(node.then_block);
  for (const ast::ElifPart& part : node.elif_parts) {
    {
      const Locating here(out_, part.condition);
      std::string& elif = out_.start_line();
      elif += "elif ";
      expression(part.condition, elif);
      elif += ':';
      out_.end_line();
    }
    block(part.block);
  }
  if (node.else_block) {
    out_.line("else:");
    block(*node.else_block);
  }
}

void Generator::try_statement(const ast::TryCatchStmt& node) {
  out_.line("try:");
  block(node.try_block);
  open_scope();
  std::string& line = out_.start_line();
  line += "except Exception as ";
  declare(node.catch_var, line);
  line += ':';
  out_.end_line();
  block(node.catch_block);
  close_scope();
  if (node.finally_block) {
    out_.line("finally:");
    block(*node.finally_block);
  }
}

// A chain of comparisons with a temporary that holds the value, so it is evaluated once. The
// temporary's number is taken before any case body is written, so an outer switch numbers lower
// than the switches inside it.
void Generator::switch_statement(const ast::SwitchStmt& node) {
  const int number = state_.switch_temps++;
  const auto append_temp = [&](std::string& line) {
    line += "__tavro_switch_";
    char digits[16];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  };
  {
    std::string& line = out_.start_line();
    append_temp(line);
    line += " = ";
    expression(node.value, line);
    out_.end_line();
  }
  bool first = true;
  for (const ast::SwitchCase* c : node.cases) {
    {
      const Locating here(out_, c);
      std::string& line = out_.start_line();
      line += first ? "if " : "elif ";
      append_temp(line);
      line += " == ";
      expression(c->value, line);
      line += ':';
      out_.end_line();
    }
    block(c->body);
    first = false;
  }
  if (node.default_block) {
    out_.line(node.cases.empty() ? "if True:" : "else:");
    block(*node.default_block);
  } else if (node.cases.empty()) {
    out_.line("pass");
  }
}
// "while True:", the body, then the test that ends the loop. A `continue` in the body repeats
// the test before going back, so it cannot run the body again once the condition is false.
void Generator::do_while_statement(const ast::DoWhileStmt& node) {
  const std::string test = "if not (" + expression(node.condition) + "):";
  out_.line("while True:");
  loop_body(node.body, {{0, test}, {1, "break"}});
  const Locating here(out_, node.condition);
  Indented deeper(out_);
  out_.line(test);
  Indented deepest(out_);
  out_.line("break");
}

// The init in the enclosing block, then a `while` loop whose body ends with the update; a
// `continue` of the loop writes the update first, so the update runs on every path back to the
// test.
void Generator::for_statement(const ast::ForStmt& node) {
  open_scope();
  for_loop(node);
  close_scope();
}

void Generator::for_loop(const ast::ForStmt& node) {
  if (node.init != nullptr) {
    statement(node.init);
  } else {
    out_.line("pass");
  }
  const std::string condition = node.condition ? expression(node.condition) : std::string("True");
  if (node.update != nullptr && ir::continue_runs_finally(node.body)) {
    // A `continue` that leaves a try through its finally must run the finally before the
    // update, so the update cannot be written before the `continue`. It runs at the top of every
    // round but the first instead, before the test.
    const std::string flag = "__tavro_next_" + std::to_string(state_.loop_flags++);
    out_.line(flag + " = False");
    out_.line("while True:");
    {
      Indented deeper(out_);
      out_.line("if " + flag + ":");
      {
        Indented deepest(out_);
        const std::string update = single_line(node.update);
        const Locating here(out_, node.update);
        out_.line(update);
      }
      out_.line(flag + " = True");
      out_.line("if not " + condition + ":");
      Indented deepest(out_);
      out_.line("break");
    }
    loop_body(node.body, {});
    return;
  }
  out_.line("while " + condition + ":");
  if (node.update == nullptr) {
    loop_body(node.body, {});
    return;
  }
  const std::string update = single_line(node.update);
  loop_body(node.body, {{0, update}});
  const Locating here(out_, node.update);
  Indented deeper(out_);
  out_.line(update);
}

}  // namespace tavro::codegen::python
