// The JavaScript generator's inner workings: one function per node kind, grouped by feature in
// statements.cpp, classes.cpp, scopes.cpp, expressions.cpp, calls.cpp, dict_keys.cpp, literals.cpp,
// names.cpp and program.cpp.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codegen/shared/scope_stack.hpp"
#include "codegen/javascript/emitter.hpp"
#include "codegen/javascript/transpiler.hpp"
#include "codegen/shared/forms.hpp"
#include "frontend/ast/ast.hpp"
#include "semantics/facts.hpp"

namespace tavro::codegen::javascript {

// Raises TranspileError "Unsupported node: {kind}".
[[noreturn]] void unsupported(const ast::Node& node);

// The table of the program's top-level classes, in time linear in their number.
ClassTable build_class_table(const std::vector<ast::Node*>& statements);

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
// dict_keys.cpp: the line that makes "__proto__" an ordinary property name.
const std::vector<std::string_view>& own_keys_helper_lines();

class Generator {
 public:
  Generator(const std::set<std::string, std::less<>>& known_classes, const ClassTable& classes, long& switch_counter,
            const semantics::Facts* facts, std::set<std::string>& needs, const ProgramNames& names)
      : known_classes_(known_classes),
        classes_(classes),
        switch_counter_(switch_counter),
        facts_(facts),
        needs_(needs),
        names_(names) {}

  // Parameter names joined by ", ".
  std::string parameter_list(const std::vector<ast::Param>& params) const;
  // The JavaScript name of a variable or parameter that hides nothing, and of a method.
  std::string variable_text(std::string_view name) const {
    return names_.callables.count(name) ? std::string("__tavro_var_").append(name) : js_name(name);
  }
  std::string method_text(std::string_view name) const {
    return names_.field_names.count(name) ? std::string("__tavro_method_").append(name) : js_name(name);
  }

  // statements.cpp. `update` is the update text of the C-style `for` loop whose body is being
  // written, or null outside one (or inside a loop nested in it).
  void statement(Emitter& out, const ast::Node* node, int level, const std::string* update);
  void block(Emitter& out, const std::vector<ast::Node*>& statements, int level, const std::string* update);

  // scopes.cpp: the JavaScript names of program variables.
  // Declares a variable in the innermost scope and returns its JavaScript name; `may_rename` is
  // false for parameters and caught errors, which never need a fresh name.
  std::string declare(ast::Text name, bool may_rename = true);  // a name of the tree, which outlives its scope
  std::string variable(std::string_view name) const;
  void open_scope() { scopes_.open(); }
  void close_scope() { scopes_.close(); }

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
  void builtin_call(std::string& out, const ast::FuncCall& node, const semantics::Builtin& row);
  void write_form(std::string& out, std::string_view form, std::vector<shared::FormPiece> pieces,
                  std::size_t first_argument);
  bool is_construction(const ast::FuncCall& node) const;
  std::vector<std::string> argument_texts(const std::vector<ast::Node*>& args);
  // The JavaScript names of a program function and of a called program method.
  std::string function_name(std::string_view name) const { return js_name(name); }
  bool names_callable(const ast::Node* node) const;
  // expressions.cpp: whether the analyzer typed a node int; whether a node is an integer literal
  // other than 0.
  bool is_int(const ast::Node* node) const;
  static bool is_nonzero_literal(const ast::Node* node);
  void binary_chain(std::string& out, const ast::BinOp& top);
  bool names_method(const ast::Node* node) const;
  // dict_keys.cpp: dictionary keys that may name a member of every object. Whether a key may be
  // a text for which `named` holds; whether it may name a member of Object.prototype; a write
  // under a key (of `put`) or to an entry (an assignment's target) that may be "__proto__" needs
  // the "own_keys" helper.
  bool key_may_be(const ast::Node* key, bool (*named)(std::string_view)) const;
  bool key_may_name_object_member(const ast::Node* key) const;
  void note_key_write(const ast::Node* key);
  void note_entry_write(const ast::Node* target);

  const std::set<std::string, std::less<>>& known_classes_;
  const ClassTable& classes_;
  long& switch_counter_;
  const semantics::Facts* facts_;  // null or empty for a tree that was not analysed
  // The helpers that the text written so far needs ("input", "iter", "type_of", "len", "own_keys").
  std::set<std::string>& needs_;
  const ProgramNames& names_;
  // Program name to JavaScript name, innermost scope last; the first is the top level's.
  shared::ScopeStack scopes_;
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
