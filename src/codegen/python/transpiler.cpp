// The program level: prelude, statements and the main guard.
#include "codegen/python/transpiler.hpp"

#include <algorithm>

#include "codegen/python/generator.hpp"
#include "codegen/python/limits.hpp"
#include "semantics/semantic_error.hpp"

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

// The text of an analysed program, refused when Python could not compile it (see limits.hpp):
// the error is placed at the statement that the line at fault was written for, found by writing
// the text again with a location table when none was asked for.
std::string checked_program_text(const ir::IRProgram& program, LocationTable* locations) {
  std::string text = program_text(program.statements, program.order, &program.facts, locations,
                                  expected_text_size(program.arena->size()));
  const std::optional<LimitBreach> breach = find_limit_breach(text);
  if (!breach) return text;
  LocationTable found;
  if (locations == nullptr) {
    text.clear();
    text.shrink_to_fit();
    program_text(program.statements, program.order, &program.facts, &found, 0);
    locations = &found;
  }
  // The line's own statement, or (for a statement the tree left without a position, such as
  // `while (true)`) the first positioned line after it.
  const std::vector<LocatedLine>& lines = locations->lines();
  const auto at = std::lower_bound(lines.begin(), lines.end(), breach->line,
                                   [](const LocatedLine& line, std::uint32_t wanted) { return line.generated_line < wanted; });
  if (at == lines.end()) throw semantics::TavroSemanticError(std::string(breach->message));
  throw semantics::TavroSemanticError(std::string(breach->message), static_cast<int>(at->source.line),
                                      static_cast<int>(at->source.column), at->source.file);
}

}  // namespace

std::string transpile(const ir::IRProgram& program) { return checked_program_text(program, nullptr); }

std::string transpile(const ir::IRProgram& program, LocationTable& locations) {
  locations = LocationTable();
  return checked_program_text(program, &locations);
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
