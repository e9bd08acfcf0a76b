// Calls. A call that the analyzer resolved to a built-in function or method is written in that
// built-in's Python form (semantics/builtins.def); every other call (a program function, a class,
// a method of a program class) is an ordinary Python call.
#include <string_view>

#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"
#include "codegen/shared/forms.hpp"
#include "codegen/shared/resolution.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::python {

bool Generator::names_callable(const ast::Node* node) const {
  const semantics::Fact* fact = facts_ != nullptr ? facts_->of(node) : nullptr;
  return fact != nullptr && (fact->resolution == semantics::Resolution::function ||
                             fact->resolution == semantics::Resolution::builtin_function ||
                             fact->resolution == semantics::Resolution::class_name);
}

bool Generator::names_method(const ast::Node* node) const {
  const semantics::Fact* fact = facts_ != nullptr ? facts_->of(node) : nullptr;
  return fact != nullptr && fact->resolution == semantics::Resolution::method;
}

bool Generator::calls_by_name(const ast::FuncCall& node) const {
  const semantics::Fact* fact = facts_ != nullptr ? facts_->of(&node) : nullptr;
  return fact != nullptr && (fact->resolution == semantics::Resolution::function ||
                             fact->resolution == semantics::Resolution::construction);
}

void Generator::call(const ast::FuncCall& node, std::string& out) {
  if (const semantics::Builtin* row = shared::builtin_of(node, facts_)) {
    builtin_call(node, *row, out);
    return;
  }
  if (node.func != nullptr) {
    if (const auto* member = node.func->as<ast::MemberAccess>()) {
      expression(member->obj, out);
      out += '.';
      if (names_method(&node)) {
        append_method_text(out, member->member, state_);
      } else {
        append_py_name(out, member->member, state_);
      }
    } else if (const auto* name = node.func->as<ast::Var>();
               name && !name->_implicit_this && calls_by_name(node)) {
      // A function or class by its own name, whatever variable of that name is in reach.
      reference(name->name);
      append_py_name(out, name->name, state_);
    } else {
      expression(node.func, out);
    }
  }
  out += '(';
  for (std::size_t i = 0; i < node.args.size(); ++i) {
    if (i > 0) out += ", ";
    expression(node.args[i], out);
  }
  out += ')';
}

void Generator::builtin_call(const ast::FuncCall& node, const semantics::Builtin& row, std::string& out) {
  // The pieces' nodes: the receiver of a method, then the arguments.
  const std::size_t first_argument = row.is_function() ? 0 : 1;
  const std::size_t count = first_argument + node.args.size();
  constexpr std::size_t kInline = 8;
  const ast::Node* inline_nodes[kInline];
  std::vector<const ast::Node*> more_nodes;
  const ast::Node** nodes = inline_nodes;
  if (count > kInline) {
    more_nodes.resize(count);
    nodes = more_nodes.data();
  }
  if (first_argument == 1) nodes[0] = node.func->as<ast::MemberAccess>()->obj;
  for (std::size_t i = 0; i < node.args.size(); ++i) nodes[first_argument + i] = node.args[i];
  const auto texts = [&] {
    std::vector<shared::FormPiece> pieces;
    pieces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) pieces.push_back({nodes[i], expression(nodes[i])});
    return pieces;
  };
  if (std::string_view failed = semantics::failed_argument_check(row.python_check, node.args.size());
      !failed.empty()) {
    texts();  // a piece without a Python form is reported first
    throw TranspileError(std::string(failed));
  }
  if (whole_division(node, row, out)) return;
  std::string_view form = row.python;
  if (form == "@type_of") {
    // Python mangles a name that begins with two underscores inside a class body, so methods
    // reach the helper through an alias.
    form = in_class_ ? "_tavro_type_of({*})" : "__tavro_type_of({*})";
    if (in_class_) state_.needs.insert("type_of_in_class");
  }
  if (!row.needs.empty()) state_.needs.emplace(row.needs);
  form = shared::form_alternative(form, count);
  // The name of a built-in function is not written, but it is a name the call reads.
  if (first_argument == 0) reference_all(node.func);
  if (shared::form_is_plain(form, nodes, count, first_argument)) {
    // Each piece is written where the form reads it, straight into the text: pieces with effects
    // are read once and in order, and the others give the same text each time.
    std::uint64_t written = 0;  // of the first 64 pieces
    shared::scan_form(
        form, count, first_argument,
        [&](std::size_t i) {
          if (i >= count) return;
          expression(nodes[i], out);
          if (i < 64) written |= std::uint64_t{1} << i;
        },
        [&](std::string_view text) { out += text; });
    // A piece the form leaves out still reads its names.
    if (recording_ != nullptr) {
      for (std::size_t i = 0; i < count; ++i) {
        if (i >= 64 || (written >> i & 1) == 0) reference_all(nodes[i]);
      }
    }
    return;
  }
  write_form(form, texts(), first_argument, out);
}

bool Generator::whole_division(const ast::FuncCall& node, const semantics::Builtin& row, std::string& out) {
  // `floor(a / b)`, `ceil`, `round` and `int` of a division of two ints: Python's `/` goes
  // through a float, which loses digits past 2^53, so the quotient is taken by a helper that
  // divides whole numbers exactly (and falls back on the float division when an operand holds a
  // float at run time, or the divisor is 0, for the same result and error as before).
  static constexpr std::string_view kHelpers[][2] = {{"floor", "floor_div"},
                                                     {"ceil", "ceil_div"},
                                                     {"round", "round_div"},
                                                     {"int", "int_div"}};
  if (!row.is_function() || node.args.size() != 1 || facts_ == nullptr) return false;
  const auto* division = node.args[0]->as<ast::BinOp>();
  if (division == nullptr || division->op != "/") return false;
  const semantics::TypeInfo* left = facts_->type_of(division->left);
  const semantics::TypeInfo* right = facts_->type_of(division->right);
  if (!shared::is_type_named(left, "int") || !shared::is_type_named(right, "int")) return false;
  for (const auto& [name, helper] : kHelpers) {
    if (row.name != name) continue;
    if (!row.needs.empty()) state_.needs.emplace(row.needs);
    state_.needs.emplace(helper);
    reference_all(node.func);
    out += "_tavro_";
    out += helper;
    out += '(';
    expression(division->left, out);
    out += ", ";
    expression(division->right, out);
    out += ')';
    return true;
  }
  return false;
}

void Generator::write_form(std::string_view form, std::vector<shared::FormPiece> pieces,
                           std::size_t first_argument, std::string& out) {
  const std::vector<std::size_t> bound = shared::pieces_to_bind(form, pieces, first_argument);
  if (bound.empty()) {
    shared::expand_form(form, pieces, first_argument, out);
    return;
  }
  // "({form} if ((__tavro_arg_0 := {piece}),) else None)": the pieces are bound in order before
  // the form reads them; the tuple of bindings is never empty, so the form is always taken.
  std::string bindings;
  for (std::size_t i : bound) {
    std::string temp = "__tavro_arg_" + std::to_string(state_.argument_temps++);
    if (!bindings.empty()) bindings += ", ";
    bindings += "(" + temp + " := " + pieces[i].text + ")";
    pieces[i].text = std::move(temp);
  }
  out += '(';
  shared::expand_form(form, pieces, first_argument, out);
  out += " if (";
  out += bindings;
  if (bound.size() == 1) out += ',';
  out += ") else None)";
}

}  // namespace tavro::codegen::python
