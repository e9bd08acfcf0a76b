// The Python generator's inner interface, shared by its feature files (statements, classes,
// expressions, calls, literals, prelude, globals). Only transpiler.hpp is public.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codegen/python/emitter.hpp"
#include "codegen/python/names.hpp"
#include "codegen/shared/chains.hpp"
#include "codegen/shared/forms.hpp"
#include "codegen/shared/names.hpp"
#include "codegen/shared/numbers.hpp"
#include "codegen/shared/scope_stack.hpp"
#include "codegen/shared/text_cache.hpp"
#include "frontend/ast/ast.hpp"
#include "ir/ir.hpp"
#include "semantics/facts.hpp"

namespace tavro::codegen::python {

// What the initialisers need to know about the program's class hierarchy (classes.cpp), by the
// classes' names as the tree stores them.
struct ClassTable {
  // Per class: true when the nearest constructor among its ancestors takes parameters.
  std::unordered_map<std::string_view, bool> base_needs_arguments;
  // Classes that get a "_tavro_init_fields" method: what their initialiser leaves when it runs
  // without arguments, for a derived class whose own constructor cannot give it any.
  std::unordered_set<std::string_view> with_fields_helper;
};
ClassTable build_class_table(std::span<ast::Node* const> statements);

// The state of one generation: the numbers of the generator's own temporaries and what the
// written text needs from the prelude. Each generation starts with a fresh one, so a text never
// depends on what was generated before it, and generations never share anything.
struct State {
  int switch_temps = 0;     // __tavro_switch_{n}
  int argument_temps = 0;   // __tavro_arg_{n}, see calls.cpp
  int shadowing_names = 0;  // __tavro_{name}_{n}, see scopes.cpp
  int loop_flags = 0;       // __tavro_next_{n}, see statements.cpp
  // The four numbers above, kept in a State of their own, and put back (for text written again).
  State counters() const {
    State copy;
    copy.switch_temps = switch_temps;
    copy.argument_temps = argument_temps;
    copy.shadowing_names = shadowing_names;
    copy.loop_flags = loop_flags;
    return copy;
  }
  void restore_counters(const State& from) {
    switch_temps = from.switch_temps;
    argument_temps = from.argument_temps;
    shadowing_names = from.shadowing_names;
    loop_flags = from.loop_flags;
  }
  // The imports and helpers the built-ins written so far need (the `needs` of their rows, and
  // "type_of_in_class" when a class body calls type_of).
  std::set<std::string> needs;
  // The names of the program's top-level functions and classes, and of every field of its classes
  // (see names.hpp: a variable or method of such a name gets a name of its own), as the tree
  // stores them.
  std::unordered_set<std::string_view> callables;
  std::unordered_set<std::string_view> field_names;
  // How each name read so far is written (see name_form), by the address of its text.
  struct NameForm {
    shared::Renaming renaming;  // as a plain name (py_name)
    bool callable;              // in `callables`
    bool field;                 // in `field_names`
  };
  mutable shared::TextCache<NameForm> forms;
  // The texts of the float literals written so far (literal_text's double case).
  shared::FloatTexts float_texts;
};

// How a name is written, worked out once per text (the tables above are complete before a
// generation writes anything).
State::NameForm name_form(std::string_view name, const State& state);
// py_name(name), appended to `out`.
void append_py_name(std::string& out, std::string_view name, const State& state);

// The names that a function body uses from outside itself (see globals.cpp), found while the
// body is written: `assigned`, the top-level variables it assigns (in order of first assignment),
// `referenced`, every program name it reads or assigns from outside, and `declared`, the names
// that its blocks declare. Names are views of the tree's texts. The room is kept from one function
// to the next, so that finding them allocates nothing once it has grown.
struct OuterNames {
  std::vector<std::string_view> assigned;
  std::vector<std::string_view> referenced;
  std::vector<std::string_view> declared;
  // Adds a name to `referenced` (and to `assigned`) unless it is there already.
  void reference(std::string_view name);
  void assign(std::string_view name);
  // Whether a block of the body declares a name that the body also takes from outside.
  bool declares_outer_name() const;
  // Empties the lists, keeping the room.
  void clear();

  // The two lists as sets, and the room of the walks that look for names in pieces of the tree
  // that are not written.
  shared::ScopeStack referenced_set;
  shared::ScopeStack assigned_set;
  std::vector<ast::Node*> stack;
};

// The Python name of a variable (or parameter) that hides nothing: the program name, renamed where
// Python reserves it; a variable named like a top-level function or class is written
// "__tavro_var_{name}", since in Python the two would be one name and the variable would replace
// the function or class.
std::string variable_text(std::string_view name, const State& state);
void append_variable_text(std::string& out, std::string_view name, const State& state);
// The Python name of a method: a method named like a field of some program class is written
// "_tavro_method_{name}", since the instance's field would hide a method of the same name.
std::string method_text(std::string_view name, const State& state);
void append_method_text(std::string& out, std::string_view name, const State& state);

class Generator {
 public:
  Generator(Emitter& out, const ClassTable* classes, State& state, const semantics::Facts* facts)
      : out_(out), classes_(classes), state_(state), facts_(facts) {}

  // A statement's form at the current level.
  void statement(const ast::Node* node);
  // Each statement at the current level.
  void statements(std::span<ast::Node* const> list);
  // A block one level deeper; an empty block is "pass".
  void block(std::span<ast::Node* const> list);

  // An expression's text, appended to `out` (texts are built into one buffer, so a deep
  // expression costs time linear in its size).
  void expression(const ast::Node* node, std::string& out);
  std::string expression(const ast::Node* node);

 private:
  // Lines written before a `continue` of the innermost loop: the update of a C-style `for`, or
  // the condition test of a do-while. Each has a relative indentation (in levels).
  struct ContinueLine {
    int extra_level;
    std::string text;
  };
  using ContinueLines = std::vector<ContinueLine>;
  // Sets the continue lines for one loop body and restores the outer ones afterwards.
  void loop_body(std::span<ast::Node* const> body, ContinueLines lines);

  // statements.cpp
  void if_statement(const ast::IfStmt& node);
  void try_statement(const ast::TryCatchStmt& node);
  void switch_statement(const ast::SwitchStmt& node);
  void do_while_statement(const ast::DoWhileStmt& node);
  void for_statement(const ast::ForStmt& node);
  void for_loop(const ast::ForStmt& node);
  // A function, method or initialiser: the header "def {name}({parameters}):" (`self` first when
  // `with_self`), the global line and the body.
  void function(std::string_view name, bool with_self, const std::vector<ast::Param>& params,
                std::span<ast::Node* const> body);
  std::string single_line(const ast::Node* node);

  // classes.cpp
  void class_declaration(const ast::ClassDecl& node);
  void initialiser(const ast::ClassDecl& node);
  void field_lines(const ast::ClassDecl& node);
  void fields_helper(const ast::ClassDecl& node);
  bool base_needs_arguments(const ast::ClassDecl& node) const;

  // scopes.cpp: the Python name of each program variable (see there). A declaration is written
  // before it takes effect (the initial value of a `let` still reads an outer variable of its
  // name): fresh_number() tells how the name is written, append_declared() writes it, and
  // scopes_.declare() makes it take effect.
  std::uint32_t fresh_number(ast::Text name);
  void append_declared(std::string& out, ast::Text name, std::uint32_t number) const;
  void declare(ast::Text name, std::string& out);  // all three at once
  void append_variable(std::string& out, std::string_view name) const;
  void open_scope() { scopes_.open(); }
  void close_scope() { scopes_.close(); }
  // Runs `emit` with a fresh stack of scopes holding only `params`: a function's own variables.
  // With `outside`, the names that the body takes from outside stand in an outermost scope, so a
  // declaration in the body that would hide one of them gets a fresh name. Functions stand only
  // at the top level (methods in top-level classes), so one stack serves every function of the
  // generation.
  template <class Emit>
  void in_function(const std::vector<ast::Param>& params, const OuterNames* outside, Emit emit) {
    if (in_function_) {
      shared::ScopeStack outer;
      std::swap(outer, scopes_);
      function_scopes(params, outside);
      emit();
      std::swap(outer, scopes_);
      return;
    }
    in_function_ = true;
    std::swap(function_scopes_, scopes_);
    function_scopes(params, outside);
    emit();
    std::swap(function_scopes_, scopes_);
    in_function_ = false;
  }
  void function_scopes(const std::vector<ast::Param>& params, const OuterNames* outside) {
    scopes_.reset();
    if (outside != nullptr) {
      for (std::string_view name : outside->referenced) scopes_.declare(name);
    }
    scopes_.open();
    // Parameters keep their names: the header writes them so.
    for (const ast::Param& param : params) scopes_.declare(param.name);
  }

  // Writes the lines of a function after its header: the global line, then what `emit` writes,
  // in the function's own scopes. The names the body takes from outside are noted as the body
  // is written, starting from those that `seed` adds (globals.cpp). A body that declares a name
  // it also takes from outside is then written again, knowing them; the global line is put above
  // the body once the body is written.
  template <class Seed, class Emit>
  void function_lines(const std::vector<ast::Param>& params, Seed seed, Emit emit) {
    if (function_depth_ == outer_names_.size()) outer_names_.emplace_back();
    OuterNames& found = outer_names_[function_depth_];
    found.clear();
    seed(found);
    const std::size_t start = out_.size();
    const std::uint32_t start_line = out_.lines();
    const ast::Node* here = out_.here();
    const int level = out_.level() + 1;
    const State before = state_.counters();
    OuterNames* const outer_recording = recording_;
    ++function_depth_;
    recording_ = &found;
    in_function(params, nullptr, emit);
    recording_ = outer_recording;
    if (found.declares_outer_name()) {
      out_.truncate(start);
      state_.restore_counters(before);
      in_function(params, &found, emit);
    }
    --function_depth_;
    if (!found.assigned.empty()) out_.insert_line(start, start_line, level, global_line(found), here);
  }
  // "global a, b".
  std::string global_line(const OuterNames& outside) const;
  // Notes, while a function is written, a program name read (or assigned) from outside it, and
  // the names read in a piece of the tree that is not written.
  void reference(std::string_view name) const {
    if (recording_ != nullptr && !scopes_.declares(name)) recording_->reference(name);
  }
  void note_assignment(const ast::Node* target);
  void reference_all(const ast::Node* node);

  // calls.cpp
  void call(const ast::FuncCall& node, std::string& out);
  // Whether the analyzer found that a name denotes a function or class (not a variable of that
  // name), and that a member access or call denotes a method of a program class.
  bool names_callable(const ast::Node* node) const;
  bool names_method(const ast::Node* node) const;
  bool calls_by_name(const ast::FuncCall& node) const;
  // expressions.cpp: whether the analyzer typed a node string, and an operand of `+` written as
  // text (`as_text`: converted with str() unless it is a string already).
  bool is_string(const ast::Node* node) const;
  void operand(const ast::Node* node, bool as_text, std::string& out);
  void binary_chain(const ast::BinOp& top, std::string& out);
  // Whether `op` is a `+` with an operand of type any, written as a call of the loose sum.
  bool adds_loosely(const ast::BinOp& op) const;
  // The same for `t += v` whose target is written as it stands (shared::is_simple_expression).
  bool assigns_loosely(const ast::CompoundAssign& assign) const;
  void below(const shared::LeftSpine& spine, std::size_t count, std::string& out);
  void flat_run(const shared::LeftSpine& spine, std::size_t run, std::string& out);
  void long_sum(const shared::LeftSpine& spine, std::size_t run, std::string& out);
  void builtin_call(const ast::FuncCall& node, const semantics::Builtin& row, std::string& out);
  void write_form(std::string_view form, std::vector<shared::FormPiece> pieces, std::size_t first_argument,
                  std::string& out);
  // A whole-number built-in (floor, ceil, round, int) of an int-by-int division, written exactly;
  // false for any other call.
  bool whole_division(const ast::FuncCall& node, const semantics::Builtin& row, std::string& out);

  Emitter& out_;
  const ClassTable* classes_;
  State& state_;
  const semantics::Facts* facts_;  // null or empty for a tree that was not analysed
  ContinueLines continue_lines_;
  shared::ScopeStack scopes_;
  // The stack of the function being written, while scopes_ holds the module's; the names that
  // the functions being written take from outside, outermost first (one as a rule, since
  // functions do not nest), with the innermost noting names while it is written first.
  shared::ScopeStack function_scopes_;
  bool in_function_ = false;
  std::deque<OuterNames> outer_names_;
  std::size_t function_depth_ = 0;
  OuterNames* recording_ = nullptr;
  std::vector<const ast::BinOp*> spine_room_;  // shared::LeftSpine
  std::string function_name_;                  // room for the name of the function being written
  // Inside a class body, where Python mangles names that begin with two underscores.
  bool in_class_ = false;
};

// The parameter list of a function ("a, b") or of a method ("self, a, b"), appended to `out`.
void append_parameter_list(std::string& out, const std::vector<ast::Param>& params, bool with_self,
                           const State& state);

// literals.cpp
void literal_text(const ast::LiteralValue& value, std::string& out);
void string_literal_text(std::string_view text, std::string& out);

// prelude.cpp: the imports and helpers for what the program's text needs (State::needs).
std::vector<std::string> prelude_texts(const std::set<std::string>& needs);

// The TranspileError for a node that has no Python form.
[[noreturn]] void unsupported(const ast::Node& node);

}  // namespace tavro::codegen::python
