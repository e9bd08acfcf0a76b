// The JavaScript generator's inner workings: one function per node kind, grouped by feature in
// statements.cpp, classes.cpp, scopes.cpp, expressions.cpp, calls.cpp, dict_keys.cpp, literals.cpp,
// names.cpp and program.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codegen/javascript/emitter.hpp"
#include "codegen/javascript/transpiler.hpp"
#include "codegen/shared/forms.hpp"
#include "codegen/shared/names.hpp"
#include "codegen/shared/numbers.hpp"
#include "codegen/shared/scope_stack.hpp"
#include "codegen/shared/text_cache.hpp"
#include "frontend/ast/ast.hpp"
#include "semantics/facts.hpp"

namespace tavro::codegen::javascript {

// Raises TranspileError "Unsupported node: {kind}".
[[noreturn]] void unsupported(const ast::Node& node);

// The table of the program's top-level classes, in time linear in their number.
ClassTable build_class_table(std::span<ast::Node* const> statements);

// The JavaScript name of a program name (see names.cpp).
std::string js_name(std::string_view name);
void append_js_name(std::string& out, std::string_view name);
shared::Renaming js_renaming(std::string_view name);
void append_js_name(std::string& out, std::string_view name, shared::Renaming renaming);

// literals.cpp
void append_literal(std::string& out, const ast::LiteralValue& value);
// A double-quoted JavaScript string literal that denotes exactly the UTF-8 text `text`.
std::string js_string_literal(std::string_view text);
void append_string_literal(std::string& out, std::string_view text);

// program.cpp: the fixed texts of the helpers, as lines.
const std::vector<std::string_view>& input_helper_lines();
const std::vector<std::string_view>& iter_helper_lines();
const std::vector<std::string_view>& type_of_helper_lines();
const std::vector<std::string_view>& len_helper_lines();
const std::vector<std::string_view>& equal_helper_lines();
const std::vector<std::string_view>& index_of_helper_lines();
const std::vector<std::string_view>& plus_helper_lines();
const std::vector<std::string_view>& pad_helper_lines();
// dict_keys.cpp: the line that makes "__proto__" an ordinary property name.
const std::vector<std::string_view>& own_keys_helper_lines();

class Generator {
 public:
  Generator(const std::set<std::string, std::less<>>& known_classes, const ClassTable& classes,
            long& switch_counter, const semantics::Facts* facts, std::set<std::string>& needs,
            const ProgramNames& names)
      : known_classes_(known_classes),
        classes_(classes),
        switch_counter_(switch_counter),
        facts_(facts),
        needs_(needs),
        names_(names) {}

  // Parameter names joined by ", ".
  void append_parameter_list(std::string& out, const std::vector<ast::Param>& params) const;
  // The JavaScript name of a variable or parameter that hides nothing, and of a method.
  void append_variable_text(std::string& out, std::string_view name) const {
    const NameForm form = name_form(name);
    if (form.callable) {
      out += "__tavro_var_";
      out += name;
    } else {
      append_js_name(out, name, form.renaming);
    }
  }
  void append_method_text(std::string& out, std::string_view name) const {
    const NameForm form = name_form(name);
    if (form.field) {
      out += "__tavro_method_";
      out += name;
    } else {
      append_js_name(out, name, form.renaming);
    }
  }
  // js_name(name), appended to `out`.
  void append_name(std::string& out, std::string_view name) const {
    append_js_name(out, name, name_form(name).renaming);
  }

  // statements.cpp. `update` is the update text of the C-style `for` loop whose body is being
  // written, or null outside one (or inside a loop nested in it).
  void statement(Emitter& out, const ast::Node* node, int level, const std::string* update);
  void block(Emitter& out, std::span<ast::Node* const> statements, int level, const std::string* update);

  // scopes.cpp: the JavaScript names of program variables.
  // A declaration is written before it takes effect (the initial value of a `let` still reads an
  // outer variable of its name): fresh_number() tells how the name is written, append_declared()
  // writes it, and scopes_.declare() makes it take effect; declare() does all three, in the
  // innermost scope. `may_rename` is false for parameters and caught errors, which never need a
  // fresh name. Names are the tree's own, which outlive their scopes.
  std::uint32_t fresh_number(ast::Text name, bool may_rename = true);
  void append_declared(std::string& out, ast::Text name, std::uint32_t number) const;
  void declare(ast::Text name, std::string& out, bool may_rename = true);
  void append_variable(std::string& out, std::string_view name) const;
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
  void scoped_block(Emitter& out, std::span<ast::Node* const> statements, int level,
                    const std::string* update);
  // `head` is the function's line, written up to its name.
  void function_like(Emitter& out, std::string& head, const std::vector<ast::Param>& params,
                     std::span<ast::Node* const> body, int level);
  // Notes an assignment to `target` for the loops of loop_assigned_.
  void note_variable_write(const ast::Node* target);
  // An expression written as a statement, closed with ";".
  void expression_line(Emitter& out, const ast::Node* node, int level);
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
  // Whether a call of a list's contains, indexOf or remove looks for a list or a dictionary,
  // which is found by value.
  bool compares_items_by_value(const ast::FuncCall& node, const semantics::Builtin& row) const;
  // "({argument}, {argument})".
  void arguments(std::string& out, std::span<ast::Node* const> args);
  bool names_callable(const ast::Node* node) const;
  // expressions.cpp: whether the analyzer typed a node int; whether a node is an integer literal
  // other than 0.
  bool is_int(const ast::Node* node) const;
  // Whether the analyzer typed a node a list or a dictionary.
  bool is_collection(const ast::Node* node) const;
  // Whether `op` is a `+` with an operand of type any, written as a call of the loose sum.
  bool adds_loosely(const ast::BinOp& op) const;
  // The same for `t += v` whose target is written as it stands (shared::is_simple_expression).
  bool assigns_loosely(const ast::CompoundAssign& assign) const;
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
  // The helpers that the text written so far needs ("input", "iter", "type_of", "len", "own_keys",
  // "equal", "index_of", "pad", "plus").
  std::set<std::string>& needs_;
  const ProgramNames& names_;
  // Program name to JavaScript name, innermost scope last; the first is the top level's.
  shared::ScopeStack scopes_;
  long fresh_names_ = 0;
  std::vector<const ast::BinOp*> spine_room_;  // shared::LeftSpine
  shared::FloatTexts float_texts_;  // the float literals' texts (append_literal's double case)
  // How each name read so far is written, worked out once per text (the program's names are
  // complete before a generation writes anything).
  struct NameForm {
    shared::Renaming renaming;  // as a plain name (js_name)
    bool callable;              // in names_.callables
    bool field;                 // in names_.field_names
  };
  NameForm name_form(std::string_view name) const;
  mutable shared::TextCache<NameForm> forms_;
  // The for-in loops whose bodies are being written, outermost first: whether an assignment to a
  // variable of the loop variable's name has been written in the body (the loop variable then
  // cannot be a `const`), and each loop by the name of its variable (the innermost of a name
  // found at once; an assignment counts for the loops of that name around it too, which learn
  // it as the inner loops end).
  std::vector<bool> loop_assigned_;
  shared::ScopeStack loop_names_;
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
