// The program level: prelude, statements and the main guard.
#include "codegen/python/transpiler.hpp"

#include "codegen/python/generator.hpp"

namespace tavro::codegen::python {

Counters& counters() {
  static Counters state;
  return state;
}

namespace {

std::string program_text(const std::vector<ast::Node*>& statements) {
  counters() = Counters{};
  const ClassTable classes = build_class_table(statements);

  Emitter out;
  Generator(out, &classes).statements(python_statement_order(statements));
  std::string body = out.take();

  std::string text;
  for (const std::string& piece :
       prelude_texts(collect_called_names(statements), calls_type_of_in_class(statements))) {
    text += piece;
    text += "\n\n";
  }
  if (body.empty() && !text.empty()) text.resize(text.size() - 2);
  text += body;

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

std::string transpile(const ir::IRProgram& program) { return program_text(program.statements); }

std::string transpile(const ast::Program& program) { return program_text(program.statements); }

std::string transpile(const ast::Node* node, int indent) {
  if (node == nullptr) return "";
  if (const auto* program = node->as<ast::Program>()) return transpile(*program);
  Emitter out(indent);
  Generator generator(out, nullptr);
  if (ast::is_expression(node->kind)) return generator.expression(node);
  generator.statement(node);
  return out.take();
}

std::string transpile(const std::vector<ast::Node*>& statements, int indent) {
  Emitter out(indent);
  Generator(out, nullptr).statements(statements);
  return out.take();
}

}  // namespace tavro::codegen::python
