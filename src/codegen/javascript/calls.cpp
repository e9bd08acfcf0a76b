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

void Generator::arguments(std::string& out, std::span<Node* const> args) {
  out += '(';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    expression(out, args[i]);
  }
  out += ')';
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
    if (is_construction(node)) {
      out += "new ";
      append_name(out, callee->name);
      arguments(out, node.args);
      return;
    }
    // A call by name calls a function (a variable is never callable), whatever variable of that
    // name may be in reach.
    if (callee->_implicit_this) out += "this.";
    append_name(out, callee->name);
    arguments(out, node.args);
    return;
  }
  if (const MemberAccess* access = node.func ? node.func->as<MemberAccess>() : nullptr) {
    expression(out, access->obj);
    out += '.';
    if (names_method(&node)) {
      append_method_text(out, access->member);
    } else {
      append_name(out, access->member);
    }
    arguments(out, node.args);
    return;
  }
  expression(out, node.func);
  arguments(out, node.args);
}

void Generator::builtin_call(std::string& out, const FuncCall& node, const semantics::Builtin& row) {
  // The pieces' nodes: the receiver of a method, then the arguments, then (for `get`) a text
  // without a node.
  const std::size_t first_argument = row.is_function() ? 0 : 1;
  std::size_t count = first_argument + node.args.size();
  constexpr std::size_t kInline = 8;
  const Node* inline_nodes[kInline];
  std::vector<const Node*> more_nodes;
  const Node** nodes = inline_nodes;
  if (count + 1 > kInline) {
    more_nodes.resize(count + 1);
    nodes = more_nodes.data();
  }
  if (first_argument == 1) nodes[0] = node.func->as<MemberAccess>()->obj;
  for (std::size_t i = 0; i < node.args.size(); ++i) nodes[first_argument + i] = node.args[i];
  std::string_view extra;  // the text of a last piece without a node
  const auto texts = [&] {
    std::vector<shared::FormPiece> pieces;
    pieces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      pieces.push_back({nodes[i], nodes[i] != nullptr ? expression(nodes[i]) : std::string(extra)});
    }
    return pieces;
  };
  if (std::string_view failed = semantics::failed_argument_check(row.javascript_check, node.args.size());
      !failed.empty()) {
    texts();  // a piece without a JavaScript form is reported first
    throw TranspileError(std::string(failed));
  }
  std::string_view form = row.javascript;
  const semantics::TypeInfo* argument_type =
      facts_ != nullptr && !node.args.empty() ? facts_->type_of(node.args[0]) : nullptr;
  bool normalised = false;
  if (form == "@len") {
    // Strings and lists have a length of their own; a dictionary (a plain object) counts its own
    // keys, and a value whose type is not known may be either.
    if (shared::is_type_named(argument_type, "string") || shared::is_type_named(argument_type, "list")) {
      form = "({0}).length";
    } else {
      form = "__tavro_len({0})";
      needs_.insert("len");
    }
  } else if (compares_items_by_value(node, row)) {
    // A list's items that are lists or dictionaries are found by value (see binary_chain).
    needs_.insert("index_of");
    if (row.name == "contains") {
      form = "(__tavro_index_of({0}, {1}) !== -1)";
    } else if (row.name == "indexOf") {
      form = "__tavro_index_of({0}, {1})";
    } else {
      form = "(() => { const __i = __tavro_index_of({0}, {1}); if (__i >= 0) {0}.splice(__i, 1); })()";
    }
  } else if (form == "@int" || form == "@round" || form == "@ceil" || form == "@to_int") {
    // Whole numbers: JavaScript keeps the sign of a zero that Python's int has not (int(-0.5),
    // round(-0.4), ceil(-0.5) are 0 in Python and -0 here), so "+ 0" makes it a plain zero.
    static constexpr std::string_view kForms[][2] = {{"@int", "(Math.trunc(Number({*})) + 0)"},
                                                     {"@round", "(Math.round({*}) + 0)"},
                                                     {"@ceil", "(Math.ceil({*}) + 0)"},
                                                     {"@to_int", "(Math.trunc(Number({0})) + 0)"}};
    for (const auto& [name, text] : kForms) {
      if (form == name) form = text;
    }
    normalised = facts_ != nullptr && !facts_->empty();
    // Without the analyzer's types the form is written as it stands, without "+ 0".
    if (!normalised) form = form.substr(1, form.size() - 6);
  }
  if (!normalised) {
    if (!row.needs.empty()) needs_.emplace(row.needs);
    if (row.receivers == semantics::DICT_RECEIVER && !node.args.empty()) {
      // Keys that may name a member of every object (dict_keys.cpp): `get` looks such a key up
      // among the dictionary's own keys, as with a default, the default being undefined; `put`
      // under such a key needs "__proto__" to be an ordinary property name.
      if (row.name == "get" && node.args.size() == 1 && key_may_name_object_member(node.args[0])) {
        nodes[count++] = nullptr;
        extra = "undefined";
      } else if (row.name == "put") {
        note_key_write(node.args[0]);
      }
    }
    form = shared::form_alternative(form, count);
  }
  if (shared::form_is_plain(form, nodes, count, first_argument)) {
    // Each piece is written where the form reads it, straight into the text: pieces with effects
    // are read once and in order, and the others give the same text each time.
    shared::scan_form(
        form, count, first_argument,
        [&](std::size_t i) {
          if (i >= count) return;
          if (nodes[i] != nullptr) {
            expression(out, nodes[i]);
          } else {
            out += extra;
          }
        },
        [&](std::string_view text) { out += text; });
    return;
  }
  write_form(out, form, texts(), first_argument);
}

bool Generator::compares_items_by_value(const FuncCall& node, const semantics::Builtin& row) const {
  if (row.is_function() || node.args.size() != 1 || facts_ == nullptr ||
      (row.name != "contains" && row.name != "indexOf" && row.name != "remove")) {
    return false;
  }
  const semantics::TypeInfo* receiver = facts_->type_of(node.func->as<MemberAccess>()->obj);
  if (!shared::is_type_named(receiver, "list")) return false;
  const semantics::TypeInfo* item = receiver->args.empty() ? nullptr : receiver->args[0];
  return is_collection(node.args[0]) || shared::is_type_named(item, "list") || shared::is_type_named(item, "dict");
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
