// Classes: the header, the initialiser with the field lines, and the methods.
//
// A derived class must leave its instances with the fields of its base classes, which the
// ancestors' initialisers set. The language has no call of a base constructor, and the analyzer
// checks a creation against the nearest constructor in the class's chain, so:
// - A class with a constructor of its own runs its base class's initialiser without arguments
//   ("super().__init__()") when the nearest ancestor constructor takes none (or there is none).
//   When that constructor takes parameters there are no arguments to give it; the base class
//   then gets a method "_tavro_init_fields" that does what its initialiser would leave behind
//   when run without arguments (the fields of every class up to that constructor, the most
//   distant first, without the constructor's body), and the initialiser calls that instead.
// - A class without a constructor but with fields takes the creation's arguments and passes them
//   on to its base class's initialiser ("super().__init__(*__tavro_args)") before its own fields.
// - A class with neither uses its base class's initialiser, with the creation's arguments.
// The helper's name has a single leading underscore: Python would mangle a name with two.
#include "codegen/python/generator.hpp"
#include "codegen/python/names.hpp"
#include "frontend/ast/walk.hpp"

namespace tavro::codegen::python {

ClassTable build_class_table(std::span<ast::Node* const> statements) {
  std::unordered_map<std::string_view, const ast::ClassDecl*> classes;
  for (const ast::Node* node : statements) {
    if (const auto* cls = node == nullptr ? nullptr : node->as<ast::ClassDecl>()) {
      classes.emplace(cls->name, cls);
    }
  }
  const auto base_of = [&](const ast::ClassDecl* cls) -> const ast::ClassDecl* {
    if (!cls->base_class) return nullptr;
    const auto found = classes.find(*cls->base_class);
    return found == classes.end() ? nullptr : found->second;
  };

  ClassTable table;
  // Each chain is walked once: the answers found are written back down the path, so the work is
  // linear in the number of classes. A cyclic chain (which the analyzer rejects) ends the walk.
  for (const auto& [name, cls] : classes) {
    std::vector<const ast::ClassDecl*> path;
    std::unordered_set<const ast::ClassDecl*> on_path;
    bool answer = false;
    const ast::ClassDecl* current = cls;
    while (current != nullptr && !table.base_needs_arguments.contains(current->name) &&
           on_path.insert(current).second) {
      path.push_back(current);
      const ast::ClassDecl* base = base_of(current);
      if (base != nullptr && base->constructor != nullptr) {
        answer = !base->constructor->params.empty();
        current = nullptr;
      } else {
        current = base;
      }
    }
    if (current != nullptr && table.base_needs_arguments.contains(current->name)) {
      answer = table.base_needs_arguments[current->name];
    }
    for (const ast::ClassDecl* member : path) table.base_needs_arguments[member->name] = answer;
  }

  // A class whose own constructor cannot pass arguments to its base asks the base for its
  // fields; a helper that itself cannot run its base's initialiser asks the next one up.
  for (const auto& [name, cls] : classes) {
    if (cls->constructor == nullptr || !table.base_needs_arguments[name]) continue;
    for (const ast::ClassDecl* base = base_of(cls);
         base != nullptr && table.with_fields_helper.insert(base->name).second &&
         table.base_needs_arguments[base->name];
         base = base_of(base)) {
    }
  }
  return table;
}

bool Generator::base_needs_arguments(const ast::ClassDecl& node) const {
  if (classes_ == nullptr) return false;
  const auto found = classes_->base_needs_arguments.find(node.name);
  return found != classes_->base_needs_arguments.end() && found->second;
}

void Generator::field_lines(const ast::ClassDecl& node) {
  for (const ast::FieldDecl* field : node.fields) {
    const Locating here(out_, field);
    std::string& line = out_.start_line();
    line += "self.";
    append_py_name(line, field->name, state_);
    line += " = ";
    if (field->value) {
      expression(field->value, line);
    } else {
      line += "None";
    }
    out_.end_line();
  }
}

void Generator::fields_helper(const ast::ClassDecl& node) {
  out_.line("def _tavro_init_fields(self):");
  Indented deeper(out_);
  if (node.base_class) {
    out_.line(base_needs_arguments(node) ? "super()._tavro_init_fields()" : "super().__init__()");
  }
  field_lines(node);
  if (!node.base_class && node.fields.empty()) out_.line("pass");
}

void Generator::initialiser(const ast::ClassDecl& node) {
  const bool derived = node.base_class.has_value();
  if (node.constructor != nullptr) {
    const ast::ConstructorDecl& ctor = *node.constructor;
    std::string& header = out_.start_line();
    header += "def __init__(";
    append_parameter_list(header, ctor.params, true, state_);
    header += "):";
    out_.end_line();
    // The field initial values are read in the initialiser too, whatever its parameters are.
    const auto seed = [&](OuterNames& outside) {
      for (const ast::FieldDecl* field : node.fields) {
        if (field->value == nullptr) continue;
        ast::walk(field->value, outside.stack, [&](ast::Node* inner) {
          if (const auto* var = inner->as<ast::Var>(); var != nullptr && !var->_implicit_this) {
            outside.reference(var->name);
          }
        });
      }
    };
    function_lines(ctor.params, seed, [&] {
      bool wrote_lines = !node.fields.empty();
      {
        Indented deeper(out_);
        if (derived) {
          out_.line(base_needs_arguments(node) ? "super()._tavro_init_fields()" : "super().__init__()");
          wrote_lines = true;
        }
        field_lines(node);
      }
      // An empty body gives "pass" only when no line follows the header.
      if (!ctor.body.empty() || !wrote_lines) loop_body(ctor.body, {});
    });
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
  {
    std::string& line = out_.start_line();
    line += "class ";
    append_py_name(line, node.name, state_);
    if (node.base_class) {
      line += '(';
      append_py_name(line, *node.base_class, state_);
      line += ')';
    }
    line += ':';
    out_.end_line();
  }
  Indented deeper(out_);
  const bool outer_in_class = in_class_;
  in_class_ = true;
  bool first = true;
  const auto next_member = [&] {
    if (!first) out_.blank_line();
    first = false;
  };
  if (node.constructor != nullptr || !node.fields.empty()) {
    next_member();
    initialiser(node);
  }
  if (classes_ != nullptr && classes_->with_fields_helper.contains(node.name)) {
    next_member();
    fields_helper(node);
  }
  for (const ast::MethodDecl* method : node.methods) {
    next_member();
    statement(method);
  }
  if (first) out_.line("pass");
  in_class_ = outer_in_class;
  if (facts_ != nullptr && !facts_->empty() && py_name(node.name) != node.name) {
    // A class written under another name than the program's still reports the program's name
    // (type_of reads the class's __name__).
    out_.dedent();
    std::string line = py_name(node.name) + ".__name__ = ";
    string_literal_text(node.name, line);
    out_.line(line);
    out_.indent();
  }
}

}  // namespace tavro::codegen::python
