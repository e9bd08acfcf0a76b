#include <unordered_set>

#include "ir/ir.hpp"

namespace tavro::ir {

namespace {

// The classes of the program and, for each, the nearest constructor of its chain. Each class is
// walked over once: a walk stops at the first class whose answer is already known, and that
// answer may be that no class of the chain has a constructor.
void collect_classes(IRProgram& ir) {
  for (ast::Node* stmt : ir.statements) {
    if (const auto* cls = stmt->as<ast::ClassDecl>()) {
      ClassInfo& info = ir.classes[cls->name.str()];
      info.decl = cls;
      if (cls->base_class) info.base = cls->base_class->str();
      if (cls->constructor) info.constructor_params = cls->constructor->params.size();
    } else if (const auto* func = stmt->as<ast::FuncDecl>()) {
      ir.has_main = ir.has_main || func->name == "main";
    }
  }
  std::unordered_set<const ClassInfo*> settled;  // classes whose answer is final
  for (auto& [name, info] : ir.classes) {
    if (info.constructor_owner || !info.decl) continue;
    // Walk up to the first class whose answer is known or that has a constructor; the analyzer
    // has ruled out cycles, but a chain is bounded by the number of classes anyway.
    std::vector<ClassInfo*> chain;
    std::optional<std::string> found;
    ClassInfo* current = &info;
    for (std::size_t steps = 0; current && steps <= ir.classes.size(); ++steps) {
      if (current->constructor_owner) {
        found = current->constructor_owner;
        break;
      }
      if (current->constructor_params) {
        found = current->decl->name.str();
        break;
      }
      if (settled.count(current) > 0) break;  // no constructor up from here
      chain.push_back(current);
      if (!current->base) break;
      auto base = ir.classes.find(*current->base);
      current = base == ir.classes.end() ? nullptr : &base->second;
    }
    for (ClassInfo* member : chain) {
      member->constructor_owner = found;
      settled.insert(member);
    }
    if (info.constructor_params) info.constructor_owner = name;
  }
}

}  // namespace

IRProgram lower_to_ir(const ast::Program& program, std::optional<std::string> source_path) {
  return lower_to_ir(program, semantics::Facts(), std::move(source_path));
}

namespace {

IRProgram lowered(std::unique_ptr<ast::Arena> arena, std::vector<ast::Node*> statements, semantics::Facts facts,
                  std::optional<std::string> source_path) {
  IRProgram ir;
  ir.arena = std::move(arena);
  ir.statements = std::move(statements);
  ir.source_path = std::move(source_path);
  ir.facts = std::move(facts);
  collect_classes(ir);
  ir.order = statement_order(ir.statements);
  return ir;
}

}  // namespace

IRProgram lower_to_ir(const ast::Program& program, semantics::Facts facts,
                      std::optional<std::string> source_path) {
  auto arena = std::make_unique<ast::Arena>();
  std::vector<ast::Node*> statements = ast::deep_copy(program.statements, *arena);
  return lowered(std::move(arena), std::move(statements), std::move(facts), std::move(source_path));
}

IRProgram lower_to_ir(const ast::Program& program, std::unique_ptr<ast::Arena> arena, semantics::Facts facts,
                      std::optional<std::string> source_path) {
  return lowered(std::move(arena), program.statements.to_vector(), std::move(facts), std::move(source_path));
}

}  // namespace tavro::ir
