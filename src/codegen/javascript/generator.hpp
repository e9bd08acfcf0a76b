// The JavaScript generator's inner workings: one function per node kind, grouped by feature in
// statements.cpp, classes.cpp, scopes.cpp, expressions.cpp, calls.cpp, literals.cpp, names.cpp and
// program.cpp.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codegen/javascript/emitter.hpp"
#include "codegen/javascript/transpiler.hpp"
#include "frontend/ast/ast.hpp"

namespace tavro::codegen::javascript {

// Raises TranspileError "Unsupported node: {kind}".
[[noreturn]] void unsupported(const ast::Node& node);

// The table of the program's top-level classes, in time linear in their number.
ClassTable build_class_table(const std::vector<ast::Node*>& statements);


// Parameter names joined by ", ".
std::string parameter_list(const std::vector<ast::Param>& params);

// The JavaScript name of a program name (see names.cpp).
std::string js_name(std::string_view name);

// literals.cpp
void append_literal(std::string& out, const ast::LiteralValue& value);
// A double-quoted JavaScript string literal that denotes exactly the UTF-8 text `text`.
std::string js_string_literal(std::string_view text);

// program.cpp: the fixed texts of the helpers, as lines.
const std::vector<std::string_view>& input_helper_lines();
const std::vector<std::string_view>& iter_helper_lines();
const std::vector<std::string_view>& type_of_helper_lines();
const std::vector<std::string_view>& len_helper_lines();

class Generator {
 public:
  Generator(const std::set<std::string>& known_classes, const ClassTable& classes, long& switch_counter)
      : known_classes_(known_classes), classes_(classes), switch_counter_(switch_counter) {}

  // statements.cpp. `update` is the update text of the C-style `for` loop whose body is being
  // written, or null outside one (or inside a loop nested in it).
  void statement(Emitter& out, const ast::Node* node, int level, const std::string* update);
  void block(Emitter& out, const std::vector<ast::Node*>& statements, int level, const std::string* update);

  // scopes.cpp: the JavaScript names of program variables.
  // Declares a variable in the innermost scope and returns its JavaScript name; `may_rename` is
  // false for parameters and caught errors, which never need a fresh name.
  std::string declare(const std::string& name, bool may_rename = true);
  std::string variable(const std::string& name) const;
  void open_scope() { scopes_.emplace_back(); }
  void close_scope() { scopes_.pop_back(); }

  // expressions.cpp: appends the text of an expression.
  void expression(std::string& out, const ast::Node* node);
  std::string expression(const ast::Node* node) {
    std::string text;
    expression(text, node);
    return text;
  }

 private:
  // A block in a scope of its own.
  void scoped_block(Emitter& out, const std::vector<ast::Node*>& statements, int level,
                    const std::string* update);
  void function_like(Emitter& out, std::string_view head, const std::vector<ast::Param>& params,
                     const std::vector<ast::Node*>& body, int level);
  void class_decl(Emitter& out, const ast::ClassDecl& node, int level);
  void if_stmt(Emitter& out, const ast::IfStmt& node, int level, const std::string* update);
  void try_stmt(Emitter& out, const ast::TryCatchStmt& node, int level, const std::string* update);
  void switch_stmt(Emitter& out, const ast::SwitchStmt& node, int level, const std::string* update);
  void for_in_stmt(Emitter& out, const ast::ForInStmt& node, int level);
  void for_stmt(Emitter& out, const ast::ForStmt& node, int level);
  // The text of a `for` loop's init or update written as a statement at `level`.
  void for_clause(Emitter& out, const ast::Node* clause, int level);
  std::string next_switch_temp();
  void constructor(Emitter& out, const ast::ClassDecl& node, int level);

  // calls.cpp
  void call(std::string& out, const ast::FuncCall& node);
  bool builtin_call(std::string& out, const std::string& name, const std::vector<std::string>& args);
  bool member_call(std::string& out, const std::string& obj, const std::string& member,
                   const std::vector<std::string>& args);
  std::vector<std::string> argument_texts(const std::vector<ast::Node*>& args);

  const std::set<std::string>& known_classes_;
  const ClassTable& classes_;
  long& switch_counter_;
  // Program name to JavaScript name, innermost scope last; the first is the top level's.
  std::vector<std::unordered_map<std::string, std::string>> scopes_{1};
  long fresh_names_ = 0;
};

// Opens a scope for as long as it lives.
class ScopeGuard {
 public:
  explicit ScopeGuard(Generator& generator) : generator_(generator) { generator_.open_scope(); }
  ~ScopeGuard() { generator_.close_scope(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Generator& generator_;
};

}  // namespace tavro::codegen::javascript
