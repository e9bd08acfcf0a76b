// The whole-program pass: register every top-level function and class, check the class hierarchy,
// then check each statement in order.
#include "semantics/analyzer.hpp"

#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

void analyze_program(ast::Program& program, ast::Arena& arena) {
  Facts facts;
  analyze_program(program, arena, facts);
}

void analyze_program(ast::Program& program, ast::Arena& arena, Facts& facts) {
  facts.reserve(arena.size());
  facts.mark_analysed();
  Analyzer analyzer(arena, facts);
  analyzer.analyze(program);
}

void Analyzer::analyze(ast::Program& program) {
  _register_declarations(program);
  _check_base_classes();
  _check_inheritance_cycles();
  _index_classes();
  // Functions and classes are known from here on, wherever they are declared; a top-level
  // variable only exists once its declaration has been checked.
  Scope global_scope;
  for (ast::Node* stmt : program.statements) analyze_stmt(stmt, global_scope, std::nullopt, std::nullopt);
}

void Analyzer::_register_declarations(ast::Program& program) {
  auto claim_global_name = [&](std::string_view name, const ast::Node* decl) {
    if (functions.count(name) || classes.count(name))
      error("Global symbol redeclared: " + quoted(name), decl);
  };

  // The tables are sized once: a program of many declarations would otherwise rehash them
  // again and again as they grow.
  std::size_t class_count = 0, function_count = 0, field_count = 0;
  for (const ast::Node* stmt : program.statements) {
    if (const auto* cls = stmt->as<ast::ClassDecl>()) {
      ++class_count;
      field_count += cls->fields.size();
    } else if (stmt->is<ast::FuncDecl>()) {
      ++function_count;
    }
  }
  functions.reserve(functions.size() + function_count);
  classes.reserve(class_count);
  class_order.reserve(class_count);
  class_intervals_.reserve(class_count);
  field_owners_.reserve(field_count);

  for (ast::Node* stmt : program.statements) {
    if (auto* func = stmt->as<ast::FuncDecl>()) {
      claim_global_name(func->name, func);
      functions[func->name] =
          _signature(func->name, func->params, func->return_type, nullptr, "function", func, nullptr);
    } else if (auto* cls = stmt->as<ast::ClassDecl>()) {
      claim_global_name(cls->name, cls);
      classes[cls->name] = cls;
      class_order.push_back(cls);
      for (const ast::FieldDecl* field : cls->fields) field_owners_[field] = cls;
    }
  }
}

CallableSymbol Analyzer::_signature(std::string_view name, const std::vector<ast::Param>& params,
                                    const ast::Node* declared_return, const TypeInfo* fixed_result,
                                    const char* kind, const ast::Node* declaration, const ast::ClassDecl* owner) {
  CallableSymbol symbol;
  symbol.name = name;
  symbol.kind = kind;
  symbol.declaration = declaration;
  symbol.owner = owner;
  symbol.declared_params = &params;
  symbol.declared_return = declared_return;
  symbol.fixed_result = fixed_result;
  return symbol;
}

void Analyzer::_check_base_classes() const {
  for (const ast::ClassDecl* cls : class_order) {
    if (cls->base_class && !classes.count(*cls->base_class)) {
      error("Base class " + quoted(*cls->base_class) + " does not exist for " + quoted(cls->name));
    }
  }
}

void Analyzer::_check_inheritance_cycles() const {
  // Each class has at most one base, so every chain either ends or runs into a cycle. Each class is
  // resolved once: a walk stops at the first class whose outcome is already known, so the check
  // stays linear however long the chains are. Every base exists by now (checked before).
  enum class Outcome { unknown, on_walk, ends, cycles };
  std::unordered_map<const ast::ClassDecl*, Outcome> outcome;
  outcome.reserve(class_order.size());
  std::vector<const ast::ClassDecl*> walk;
  for (const ast::ClassDecl* start : class_order) {
    walk.clear();
    const ast::ClassDecl* current = start;
    Outcome result = Outcome::ends;
    while (true) {
      Outcome& seen = outcome[current];
      if (seen == Outcome::on_walk) {
        result = Outcome::cycles;
        break;
      }
      if (seen != Outcome::unknown) {
        result = seen;
        break;
      }
      seen = Outcome::on_walk;
      walk.push_back(current);
      if (!current->base_class) break;
      current = classes.find(*current->base_class)->second;
    }
    for (const ast::ClassDecl* cls : walk) outcome[cls] = result;
    if (outcome[start] == Outcome::cycles) error("Cyclic inheritance detected involving " + quoted(start->name));
  }
}

void Analyzer::_index_classes() {
  // Number the inheritance forest in preorder, without recursion (chains may be very long).
  std::unordered_map<const ast::ClassDecl*, std::vector<const ast::ClassDecl*>> subclasses;
  subclasses.reserve(class_order.size());
  std::vector<const ast::ClassDecl*> roots;
  for (const ast::ClassDecl* cls : class_order) {
    if (cls->base_class) {
      subclasses[classes.find(*cls->base_class)->second].push_back(cls);
    } else {
      roots.push_back(cls);
    }
  }
  int position = 0;
  struct Frame {
    const ast::ClassDecl* cls;
    std::size_t next_child;
  };
  std::vector<Frame> stack;
  for (const ast::ClassDecl* root : roots) {
    stack.push_back({root, 0});
    class_intervals_[root->name].begin = position++;
    while (!stack.empty()) {
      Frame& top = stack.back();
      auto children = subclasses.find(top.cls);
      if (children != subclasses.end() && top.next_child < children->second.size()) {
        const ast::ClassDecl* child = children->second[top.next_child++];
        class_intervals_[child->name].begin = position++;
        stack.push_back({child, 0});
      } else {
        class_intervals_[top.cls->name].end = position;
        stack.pop_back();
      }
    }
  }

  // A class that declares a name twice: member access finds the first field, the class scope
  // the last one, and a later method replaces an earlier one (both bodies are still checked).
  for (const ast::ClassDecl* cls : class_order) {
    const ClassInterval where = class_intervals_.at(cls->name);
    for (auto field = cls->fields.rbegin(); field != cls->fields.rend(); ++field)
      nearest_fields_.add((*field)->name, where, *field);
    for (const ast::FieldDecl* field : cls->fields) scope_fields_.add(field->name, where, field);
    if (cls->constructor) {
      method_symbols_.push_back(
          _signature("__init__", cls->constructor->params, nullptr, &VOID, "method", cls->constructor, cls));
      methods_.add("__init__", where, &method_symbols_.back());
    }
    for (const ast::MethodDecl* method : cls->methods) {
      method_symbols_.push_back(
          _signature(method->name, method->params, method->return_type, nullptr, "method", method, cls));
      methods_.add(method->name, where, &method_symbols_.back());
    }
  }
  nearest_fields_.build();
  scope_fields_.build();
  methods_.build();
}

}  // namespace tavro::semantics
