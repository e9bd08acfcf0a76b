// Classes: the header, the initialiser with the field lines, and the methods.
//
// A derived class must leave its instances with the fields of its base classes, which the
// ancestors' initialisers set:
// - With a constructor of its own, the initialiser first runs the base class's initialiser
//   ("super().__init__()") when that one takes no arguments. When the nearest ancestor
//   constructor takes parameters there are no arguments to give it (the language has no call of
//   the base constructor), so the initialiser sets every ancestor's fields to their initial values
//   itself, the most distant ancestor's first, and does not run the ancestor constructor.
// - Without a constructor but with fields, it takes the creation's arguments, which the analyzer
//   checked against the nearest ancestor constructor, and passes them on to the base class's
//   initialiser before setting its own fields.
// - With neither, Python uses the base class's initialiser, with the creation's arguments.
#include <unordered_set>

#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"

namespace tavro::codegen::python {
namespace {

// The ancestors of a class that the table knows, nearest first; stops at a repeated name, so a
// cyclic hierarchy (which the analyzer rejects) cannot loop.
std::vector<const ast::ClassDecl*> ancestors(const ast::ClassDecl& node, const ClassTable* classes) {
  std::vector<const ast::ClassDecl*> chain;
  if (classes == nullptr) return chain;
  std::unordered_set<std::string> seen{node.name};
  std::optional<std::string> base = node.base_class;
  while (base && seen.insert(*base).second) {
    const auto found = classes->find(*base);
    if (found == classes->end()) break;
    chain.push_back(found->second);
    base = found->second->base_class;
  }
  return chain;
}

// True when the nearest ancestor constructor takes parameters.
bool base_needs_arguments(const std::vector<const ast::ClassDecl*>& chain) {
  for (const ast::ClassDecl* ancestor : chain) {
    if (ancestor->constructor != nullptr) return !ancestor->constructor->params.empty();
  }
  return false;
}

}  // namespace

void Generator::field_lines(const ast::ClassDecl& node) {
  for (const ast::FieldDecl* field : node.fields) {
    out_.line("self." + py_name(field->name) + " = " +
              (field->value ? expression(field->value) : std::string("None")));
  }
}

void Generator::initialiser(const ast::ClassDecl& node) {
  const bool derived = node.base_class.has_value();
  if (node.constructor != nullptr) {
    const ast::ConstructorDecl& ctor = *node.constructor;
    out_.line("def __init__(" + parameter_list(ctor.params, true) + "):");
    bool wrote_lines = !node.fields.empty();
    {
      Indented deeper(out_);
      global_line(ctor.params, ctor.body);
      if (derived) {
        const auto chain = ancestors(node, classes_);
        if (!base_needs_arguments(chain)) {
          out_.line("super().__init__()");
          wrote_lines = true;
        } else {
          for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            field_lines(**it);
            wrote_lines = wrote_lines || !(*it)->fields.empty();
          }
        }
      }
      field_lines(node);
    }
    // An empty body gives "pass" only when no line follows the header.
    if (!ctor.body.empty() || !wrote_lines) loop_body(ctor.body, {});
    return;
  }
  if (!node.fields.empty()) {
    if (derived) {
      out_.line("def __init__(self, *__tavro_args):");
      Indented deeper(out_);
      out_.line("super().__init__(*__tavro_args)");
      field_lines(node);
    } else {
      out_.line("def __init__(self):");
      Indented deeper(out_);
      field_lines(node);
    }
  }
}

void Generator::class_declaration(const ast::ClassDecl& node) {
  out_.line("class " + py_name(node.name) +
            (node.base_class ? "(" + py_name(*node.base_class) + ")" : std::string()) + ":");
  Indented deeper(out_);
  const bool has_initialiser = node.constructor != nullptr || !node.fields.empty();
  if (has_initialiser) initialiser(node);
  bool first = !has_initialiser;
  for (const ast::MethodDecl* method : node.methods) {
    if (!first) out_.blank_line();
    statement(method);
    first = false;
  }
  if (!has_initialiser && node.methods.empty()) out_.line("pass");
}

}  // namespace tavro::codegen::python
