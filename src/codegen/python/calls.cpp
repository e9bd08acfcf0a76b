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
      out += names_method(&node) ? method_text(member->member, state_) : py_name(member->member);
    } else if (const auto* name = node.func->as<ast::Var>();
               name && !name->_implicit_this && calls_by_name(node)) {
      // A function or class by its own name, whatever variable of that name is in reach.
      out += py_name(name->name);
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
  std::vector<shared::FormPiece> pieces;
  std::size_t first_argument = 0;
  if (!row.is_function()) {
    const auto& member = *node.func->as<ast::MemberAccess>();
    pieces.push_back({member.obj, expression(member.obj)});
    first_argument = 1;
  }
  for (const ast::Node* arg : node.args) pieces.push_back({arg, expression(arg)});
  if (std::string_view failed = semantics::failed_argument_check(row.python_check, node.args.size());
      !failed.empty()) {
    throw TranspileError(std::string(failed));
  }
  std::string_view form = row.python;
  if (form == "@type_of") {
    // Python mangles a name that begins with two underscores inside a class body, so methods
    // reach the helper through an alias.
    form = in_class_ ? "_tavro_type_of({*})" : "__tavro_type_of({*})";
    if (in_class_) state_.needs.insert("type_of_in_class");
  }
  if (!row.needs.empty()) state_.needs.emplace(row.needs);
  form = shared::form_alternative(form, pieces.size());
  write_form(form, std::move(pieces), first_argument, out);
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
