// The program level: prelude, statements and the main guard.
#include "codegen/python/transpiler.hpp"

#include "codegen/python/generator.hpp"

namespace tavro::codegen::python {

namespace {

std::string program_text(std::span<ast::Node* const> statements, std::span<ast::Node* const> order,
                         const semantics::Facts* facts, LocationTable* locations, std::size_t expected_size = 0) {
  State state;
  // Names are kept apart by what the analyzer found; a tree that was not analysed keeps its names.
  const bool analysed = facts != nullptr && !facts->empty();
  for (const ast::Node* node : analysed ? statements : std::span<ast::Node* const>{}) {
    if (const auto* function = node == nullptr ? nullptr : node->as<ast::FuncDecl>()) {
      state.callables.insert(function->name);
    } else if (const auto* cls = node == nullptr ? nullptr : node->as<ast::ClassDecl>()) {
      state.callables.insert(cls->name);
      for (const ast::FieldDecl* field : cls->fields) state.field_names.insert(field->name);
    }
  }
  const ClassTable classes = build_class_table(statements);

  Emitter out(0, locations);
  out.reserve(expected_size);
  Generator(out, &classes, state, facts).statements(order);
  std::string body = out.take();

  std::string text;
  for (const std::string& piece : prelude_texts(state.needs)) {
    text += piece;
    text += "\n\n";
  }
  if (body.empty() && !text.empty()) text.resize(text.size() - 2);
  codegen::put_above(body, text, locations);
  text = std::move(body);

  for (const ast::Node* node : statements) {
    const auto* function = node == nullptr ? nullptr : node->as<ast::FuncDecl>();
    if (function != nullptr && function->name == "main") {
      text += "\n\nif __name__ == \"__main__\":\n    main()";
      break;
    }
  }
  return text;
}

}  // namespace

std::string transpile(const ir::IRProgram& program) {
  return program_text(program.statements, program.order, &program.facts, nullptr,
                      expected_text_size(program.arena->size()));
}

std::string transpile(const ir::IRProgram& program, LocationTable& locations) {
  locations = LocationTable();
  return program_text(program.statements, program.order, &program.facts, &locations,
                      expected_text_size(program.arena->size()));
}

std::string transpile(const ast::Program& program) {
  return program_text(program.statements, ir::statement_order(program.statements), nullptr, nullptr);
}

std::string transpile(const ast::Node* node, int indent) {
  if (node == nullptr) return "";
  if (const auto* program = node->as<ast::Program>()) return transpile(*program);
  Emitter out(indent);
  State state;
  Generator generator(out, nullptr, state, nullptr);
  if (ast::is_expression(node->kind)) return generator.expression(node);
  generator.statement(node);
  return out.take();
}

std::string transpile(std::span<ast::Node* const> statements, int indent) {
  Emitter out(indent);
  State state;
  Generator(out, nullptr, state, nullptr).statements(statements);
  return out.take();
}

}  // namespace tavro::codegen::python
