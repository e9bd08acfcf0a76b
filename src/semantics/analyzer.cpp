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
  auto signature = [&](std::string_view name, const std::vector<ast::Param>& params, const TypeInfo& result,
                       const char* kind, const ast::Node* declaration, const ast::ClassDecl* owner) {
    CallableSymbol symbol{std::string(name), {}, result, kind, declaration, owner};
    for (const ast::Param& param : params) symbol.params.emplace_back(param.name.str(), to_type(param.type));
    return symbol;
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
  class_bases.reserve(class_count);
  class_methods.reserve(class_count);
  class_intervals_.reserve(class_count);
  field_owners_.reserve(field_count);

  for (ast::Node* stmt : program.statements) {
    if (auto* func = stmt->as<ast::FuncDecl>()) {
      claim_global_name(func->name, func);
      functions[func->name.str()] =
          signature(func->name, func->params, to_type(func->return_type), "function", func, nullptr);
    } else if (auto* cls = stmt->as<ast::ClassDecl>()) {
      claim_global_name(cls->name, cls);
      classes[cls->name.str()] = cls;
      class_order.push_back(cls->name.str());
      class_bases[cls->name.str()] = cls->base_class ? std::optional<std::string>(cls->base_class->str()) : std::nullopt;
      for (const ast::FieldDecl* field : cls->fields) field_owners_[field] = cls;
      auto& methods = class_methods[cls->name.str()];
      methods.reserve(cls->methods.size() + 1);
      if (cls->constructor) {
        methods["__init__"] =
            signature("__init__", cls->constructor->params, VOID, "method", cls->constructor, cls);
      }
      // A later method of the same name replaces the earlier entry; both bodies are still checked.
      for (ast::MethodDecl* method : cls->methods) {
        methods[method->name.str()] =
            signature(method->name, method->params, to_type(method->return_type), "method", method, cls);
      }
    }
  }
}

void Analyzer::_check_base_classes() const {
  for (const std::string& name : class_order) {
    const auto& base = class_bases.at(name);
    if (base && !classes.count(*base)) {
      error("Base class " + quoted(*base) + " does not exist for " + quoted(name));
    }
  }
}

void Analyzer::_check_inheritance_cycles() const {
  // Each class has at most one base, so every chain either ends or runs into a cycle. Each class is
  // resolved once: a walk stops at the first class whose outcome is already known, so the check
  // stays linear however long the chains are. Every base exists by now (checked before).
  enum class Outcome { unknown, on_walk, ends, cycles };
  std::unordered_map<std::string, Outcome> outcome;
  std::vector<const std::string*> walk;
  for (const std::string& start : class_order) {
    walk.clear();
    const std::string* current = &start;
    Outcome result = Outcome::ends;
    while (true) {
      Outcome& seen = outcome[*current];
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
      const auto& base = class_bases.at(*current);
      if (!base) break;
      current = &*base;
    }
    for (const std::string* name : walk) outcome[*name] = result;
    if (outcome[start] == Outcome::cycles) error("Cyclic inheritance detected involving " + quoted(start));
  }
}

void Analyzer::_index_classes() {
  // Number the inheritance forest in preorder, without recursion (chains may be very long).
  std::unordered_map<std::string, std::vector<const std::string*>> subclasses;
  subclasses.reserve(class_order.size());
  std::vector<const std::string*> roots;
  for (const std::string& name : class_order) {
    const auto& base = class_bases.at(name);
    if (base) {
      subclasses[*base].push_back(&name);
    } else {
      roots.push_back(&name);
    }
  }
  int position = 0;
  struct Frame {
    const std::string* name;
    std::size_t next_child;
  };
  std::vector<Frame> stack;
  for (const std::string* root : roots) {
    stack.push_back({root, 0});
    class_intervals_[*root].begin = position++;
    while (!stack.empty()) {
      Frame& top = stack.back();
      auto children = subclasses.find(*top.name);
      if (children != subclasses.end() && top.next_child < children->second.size()) {
        const std::string* child = children->second[top.next_child++];
        class_intervals_[*child].begin = position++;
        stack.push_back({child, 0});
      } else {
        class_intervals_[*top.name].end = position;
        stack.pop_back();
      }
    }
  }

  for (const std::string& name : class_order) {
    ClassInterval where = class_intervals_.at(name);
    const ast::ClassDecl* decl = classes.at(name);
    ast::NameTable<const ast::FieldDecl*> first, last;
    for (const ast::FieldDecl* field : decl->fields) {
      first.emplace(field->name.str(), field);
      last[field->name.str()] = field;
    }
    for (const auto& [field_name, field] : first) nearest_fields_.add(field_name, where, field);
    for (const auto& [field_name, field] : last) scope_fields_.add(field_name, where, field);
    for (const auto& [method_name, symbol] : class_methods.at(name))
      methods_.add(method_name, where, &symbol);
  }
  nearest_fields_.build();
  scope_fields_.build();
  methods_.build();
}

}  // namespace tavro::semantics
