// Calls. A call that the analyzer resolved to a built-in function or method is written in that
// built-in's JavaScript form (semantics/builtins.def); a class is created with `new`; every other
// call (a program function, a method of a program class) is an ordinary JavaScript call.
#include <string>
#include <vector>

#include "codegen/javascript/generator.hpp"
#include "codegen/shared/forms.hpp"
#include "codegen/shared/resolution.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

namespace {

using Texts = std::vector<std::string>;

std::string join(const Texts& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += texts[i];
  }
  return out;
}

bool is_type(const semantics::TypeInfo* type, const char* name) {
  return type != nullptr && type->name == name;
}

}  // namespace

std::vector<std::string> Generator::argument_texts(const std::vector<Node*>& args) {
  Texts texts;
  texts.reserve(args.size());
  for (const Node* arg : args) texts.push_back(expression(arg));
  return texts;
}

bool Generator::names_callable(const Node* node) const {
  const semantics::Fact* fact = facts_ != nullptr ? facts_->of(node) : nullptr;
  return fact != nullptr && (fact->resolution == semantics::Resolution::function ||
                             fact->resolution == semantics::Resolution::builtin_function ||
                             fact->resolution == semantics::Resolution::class_name);
}

bool Generator::names_method(const Node* node) const {
  const semantics::Fact* fact = facts_ != nullptr ? facts_->of(node) : nullptr;
  return fact != nullptr && fact->resolution == semantics::Resolution::method;
}

bool Generator::is_construction(const FuncCall& node) const {
  if (facts_ != nullptr && !facts_->empty()) {
    const semantics::Fact* fact = facts_->of(&node);
    return fact != nullptr && fact->resolution == semantics::Resolution::construction;
  }
  const Var* callee = node.func ? node.func->as<Var>() : nullptr;
  return callee != nullptr && known_classes_.count(callee->name) > 0;
}

void Generator::call(std::string& out, const FuncCall& node) {
  if (const semantics::Builtin* row = shared::builtin_of(node, facts_)) {
    builtin_call(out, node, *row);
    return;
  }
  if (const Var* callee = node.func ? node.func->as<Var>() : nullptr) {
    const Texts args = argument_texts(node.args);
    if (is_construction(node)) {
      out += "new " + js_name(callee->name) + "(" + join(args) + ")";
      return;
    }
    // A call by name calls a function (a variable is never callable), whatever variable of that
    // name may be in reach.
    out += (callee->_implicit_this ? "this." : "") + function_name(callee->name) + "(" + join(args) + ")";
    return;
  }
  if (const MemberAccess* access = node.func ? node.func->as<MemberAccess>() : nullptr) {
    const std::string obj = expression(access->obj);
    const Texts args = argument_texts(node.args);
    out += obj + "." + (names_method(&node) ? method_text(access->member) : js_name(access->member)) + "(" +
           join(args) + ")";
    return;
  }
  expression(out, node.func);
  out += "(" + join(argument_texts(node.args)) + ")";
}

void Generator::builtin_call(std::string& out, const FuncCall& node, const semantics::Builtin& row) {
  std::vector<shared::FormPiece> pieces;
  std::size_t first_argument = 0;
  if (!row.is_function()) {
    const auto& member = *node.func->as<MemberAccess>();
    pieces.push_back({member.obj, expression(member.obj)});
    first_argument = 1;
  }
  for (const Node* arg : node.args) pieces.push_back({arg, expression(arg)});
  if (std::string_view failed = semantics::failed_argument_check(row.javascript_check, node.args.size());
      !failed.empty()) {
    throw TranspileError(std::string(failed));
  }
  std::string_view form = row.javascript;
  const semantics::TypeInfo* argument_type =
      facts_ != nullptr && !node.args.empty() ? facts_->type_of(node.args[0]) : nullptr;
  if (form == "@len") {
    // Strings and lists have a length of their own; a dictionary (a plain object) counts its own
    // keys, and a value whose type is not known may be either.
    if (is_type(argument_type, "string") || is_type(argument_type, "list")) {
      form = "({0}).length";
    } else {
      form = "__tavro_len({0})";
      needs_.insert("len");
    }
  } else if (form == "@int" || form == "@round" || form == "@ceil" || form == "@to_int") {
    // Whole numbers: JavaScript keeps the sign of a zero that Python's int has not (int(-0.5),
    // round(-0.4), ceil(-0.5) are 0 in Python and -0 here), so "+ 0" makes it a plain zero.
    static constexpr std::string_view kForms[][2] = {{"@int", "Math.trunc(Number({*}))"},
                                                     {"@round", "Math.round({*})"},
                                                     {"@ceil", "Math.ceil({*})"},
                                                     {"@to_int", "Math.trunc(Number({0}))"}};
    for (const auto& [name, text] : kForms) {
      if (form == name) form = text;
    }
    if (facts_ != nullptr && !facts_->empty()) {
      std::string normalised = "(" + std::string(form) + " + 0)";
      std::string written;
      write_form(written, normalised, std::move(pieces), first_argument);
      out += written;
      return;
    }
  }
  if (!row.needs.empty()) needs_.emplace(row.needs);
  if (row.receivers == semantics::DICT_RECEIVER && !node.args.empty()) {
    // Keys that may name a member of every object (dict_keys.cpp): `get` looks such a key up
    // among the dictionary's own keys, as with a default, the default being undefined; `put`
    // under such a key needs "__proto__" to be an ordinary property name.
    if (row.name == "get" && node.args.size() == 1 && key_may_name_object_member(node.args[0])) {
      pieces.push_back({nullptr, "undefined"});
    } else if (row.name == "put") {
      note_key_write(node.args[0]);
    }
  }
  form = shared::form_alternative(form, pieces.size());
  write_form(out, form, std::move(pieces), first_argument);
}

void Generator::write_form(std::string& out, std::string_view form, std::vector<shared::FormPiece> pieces,
                           std::size_t first_argument) {
  const std::vector<std::size_t> bound = shared::pieces_to_bind(form, pieces, first_argument);
  if (bound.empty()) {
    shared::expand_form(form, pieces, first_argument, out);
    return;
  }
  // "((__tavro_r0, __tavro_r1) => {form})({piece}, {piece})": the arguments of the arrow function
  // run once, left to right, before its body reads them; an arrow function keeps `this`.
  std::string names;
  std::string values;
  for (std::size_t n = 0; n < bound.size(); ++n) {
    std::string name = "__tavro_r" + std::to_string(n);
    if (n > 0) {
      names += ", ";
      values += ", ";
    }
    names += name;
    values += pieces[bound[n]].text;
    pieces[bound[n]].text = std::move(name);
  }
  out += "((" + names + ") => ";
  shared::expand_form(form, pieces, first_argument, out);
  out += ")(" + values + ")";
}

}  // namespace tavro::codegen::javascript
