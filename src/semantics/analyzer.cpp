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
  Scope global_scope(scopes_);
  for (ast::Node* stmt : program.statements) analyze_stmt(stmt, global_scope, nullptr, nullptr);
}

void Analyzer::_register_declarations(ast::Program& program) {
  auto claim_global_name = [&](std::string_view name, const ast::Node* decl) {
    if (globals_.count(name))
      error("Global symbol redeclared: " + quoted(name), decl);
  };

  // The tables are sized once: a program of many declarations would otherwise rehash them
  // again and again as they grow.
  std::size_t class_count = 0, function_count = 0;
  for (const ast::Node* stmt : program.statements) {
    if (stmt->is<ast::ClassDecl>()) {
      ++class_count;
    } else if (stmt->is<ast::FuncDecl>()) {
      ++function_count;
    }
  }
  globals_.reserve(globals_.size() + function_count + class_count);
  class_info_.reserve(class_count);

  for (ast::Node* stmt : program.statements) {
    if (auto* func = stmt->as<ast::FuncDecl>()) {
      claim_global_name(func->name, func);
      function_symbols_.push_back(
          _signature(func->name, func->params, to_type(func->return_type), "function", func, nullptr));
      globals_.emplace(func->name, GlobalName{&function_symbols_.back(), -1});
    } else if (auto* cls = stmt->as<ast::ClassDecl>()) {
      claim_global_name(cls->name, cls);
      const int index = static_cast<int>(class_info_.size());
      globals_.emplace(cls->name, GlobalName{nullptr, index});
      Type type = types_.named(cls->name);
      class_info_.push_back(ClassInfo{cls, type, -1, {}});
      if (class_of_type_.size() <= type->number) class_of_type_.resize(type->number + 1, -1);
      class_of_type_[type->number] = index;
    }
  }
}

CallableSymbol Analyzer::_signature(std::string_view name, const std::vector<ast::Param>& params, Type result,
                                    const char* kind, const ast::Node* declaration, const ast::ClassDecl* owner) {
  CallableSymbol symbol;
  symbol.name = name;
  symbol.kind = kind;
  symbol.declaration = declaration;
  symbol.owner = owner;
  symbol.declared_params = &params;
  symbol.result = result;
  return symbol;
}

void Analyzer::_check_base_classes() {
  for (ClassInfo& info : class_info_) {
    const ast::ClassDecl* cls = info.decl;
    if (!cls->base_class) continue;
    auto base = globals_.find(*cls->base_class);
    if (base == globals_.end() || base->second.class_index < 0) {
      error("Base class " + quoted(*cls->base_class) + " does not exist for " + quoted(cls->name));
    }
    info.base = base->second.class_index;
  }
}

void Analyzer::_check_inheritance_cycles() const {
  // Each class has at most one base, so every chain either ends or runs into a cycle. Each class is
  // resolved once: a walk stops at the first class whose outcome is already known, so the check
  // stays linear however long the chains are. Every base exists by now (checked before).
  enum class Outcome { unknown, on_walk, ends, cycles };
  std::vector<Outcome> outcome(class_info_.size(), Outcome::unknown);
  std::vector<int> walk;
  for (int start = 0; start < static_cast<int>(class_info_.size()); ++start) {
    walk.clear();
    int current = start;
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
      if (class_info_[current].base < 0) break;
      current = class_info_[current].base;
    }
    for (int cls : walk) outcome[cls] = result;
    if (outcome[start] == Outcome::cycles)
      error("Cyclic inheritance detected involving " + quoted(class_info_[start].decl->name));
  }
}

void Analyzer::_index_classes() {
  // Number the inheritance forest in preorder, without recursion (chains may be very long). The
  // subclasses of each class are listed together: first_child and next_sibling link them in
  // declaration order.
  const int count = static_cast<int>(class_info_.size());
  std::vector<int> first_child(count, -1), last_child(count, -1), next_sibling(count, -1);
  std::vector<int> roots;
  for (int cls = 0; cls < count; ++cls) {
    const int base = class_info_[cls].base;
    if (base < 0) {
      roots.push_back(cls);
    } else {
      (last_child[base] < 0 ? first_child[base] : next_sibling[last_child[base]]) = cls;
      last_child[base] = cls;
    }
  }
  int position = 0;
  struct Frame {
    int cls;
    int next_child;
  };
  std::vector<Frame> stack;
  for (int root : roots) {
    stack.push_back({root, first_child[root]});
    class_info_[root].interval.begin = position++;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next_child >= 0) {
        const int child = top.next_child;
        top.next_child = next_sibling[child];
        class_info_[child].interval.begin = position++;
        stack.push_back({child, first_child[child]});
      } else {
        class_info_[top.cls].interval.end = position;
        stack.pop_back();
      }
    }
  }

  // A class that declares a name twice: member access finds the first field, the class scope
  // the last one, and a later method replaces an earlier one (both bodies are still checked).
  for (const ClassInfo& info : class_info_) {
    const ast::ClassDecl* cls = info.decl;
    const ClassInterval where = info.interval;
    for (auto field = cls->fields.rbegin(); field != cls->fields.rend(); ++field)
      nearest_fields_.add((*field)->name, where, FieldRef{*field, cls, to_type((*field)->type_ref)});
    for (const ast::FieldDecl* field : cls->fields)
      scope_fields_.add(field->name, where, FieldRef{field, cls, to_type(field->type_ref)});
    if (cls->constructor) {
      method_symbols_.push_back(_signature("__init__", cls->constructor->params, VOID, "method", cls->constructor, cls));
      methods_.add(kConstructorKey, where, &method_symbols_.back());
    }
    for (const ast::MethodDecl* method : cls->methods) {
      method_symbols_.push_back(
          _signature(method->name, method->params, to_type(method->return_type), "method", method, cls));
      methods_.add(method->name, where, &method_symbols_.back());
    }
  }
  nearest_fields_.build();
  scope_fields_.build();
  methods_.build();
}

}  // namespace tavro::semantics
