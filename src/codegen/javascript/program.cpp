// The program level: the known classes, the helpers a program needs, the statements and the
// guarded call of `main`; and the entry points of the generator.
#include <string>

#include "codegen/javascript/generator.hpp"
#include "codegen/javascript/transpiler.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

const std::vector<std::string_view>& input_helper_lines() {
  // Reads standard input a byte at a time, synchronously, up to a line feed or the end of input,
  // leaving out carriage returns, and decodes the bytes as UTF-8.
  static const std::vector<std::string_view> lines{
      R"(const __tavro_fs = require("fs");)",
      R"(function __tavro_input(prompt) {)",
      R"(    if (prompt !== undefined) {)",
      R"(        process.stdout.write(String(prompt));)",
      R"(    })",
      R"(    const chunks = [];)",
      R"(    const buf = Buffer.alloc(1);)",
      R"(    while (true) {)",
      R"(        const bytes = __tavro_fs.readSync(0, buf, 0, 1, null);)",
      R"(        if (bytes === 0) break;)",
      R"(        if (buf[0] === 10) break;)",
      R"(        if (buf[0] !== 13) chunks.push(buf[0]);)",
      R"(    })",
      R"(    return Buffer.from(chunks).toString("utf8");)",
      R"(})",
  };
  return lines;
}

const std::vector<std::string_view>& iter_helper_lines() {
  // A list is iterated over its elements, a dictionary over its own keys.
  static const std::vector<std::string_view> lines{
      R"(function __tavro_iter(collection) {)",
      R"(    if (Array.isArray(collection)) return collection;)",
      R"(    return Object.keys(collection);)",
      R"(})",
  };
  return lines;
}

const std::vector<std::string_view>& type_of_helper_lines() {
  static const std::vector<std::string_view> lines{
      R"(function __tavro_type_of(value) {)",
      R"(    if (value === null) return "null";)",
      R"(    if (Array.isArray(value)) return "list";)",
      R"(    if (value instanceof Date) {)",
      R"(        return (value.getHours() === 0 && value.getMinutes() === 0 && value.getSeconds() === 0 && value.getMilliseconds() === 0) ? "date" : "datetime";)",
      R"(    })",
      R"(    if (typeof value === "boolean") return "bool";)",
      R"(    if (typeof value === "number") return Number.isInteger(value) ? "int" : "float";)",
      R"(    if (typeof value === "string") return "string";)",
      R"(    if (typeof value === "object") return "dict";)",
      R"(    return typeof value;)",
      R"(})",
  };
  return lines;
}

const std::vector<std::string_view>& len_helper_lines() {
  // Strings and lists have a length; a dictionary is a plain object, whose size is its number of
  // own keys.
  static const std::vector<std::string_view> lines{
      R"(function __tavro_len(value) {)",
      R"(    if (typeof value === "string" || Array.isArray(value)) return value.length;)",
      R"(    return Object.keys(value).length;)",
      R"(})",
  };
  return lines;
}

namespace {

void append_lines(std::string& out, const std::vector<std::string_view>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
}

}  // namespace

std::string Transpiler::program_text(std::span<Node* const> statements, std::span<Node* const> order,
                                     const semantics::Facts* facts, LocationTable* locations,
                                     std::size_t expected_size) {
  std::set<std::string, std::less<>> saved_known = known_classes_;
  ClassTable saved_classes = classes_;
  ProgramNames saved_names = std::move(names_);
  names_ = ProgramNames{};
  // Names are kept apart by what the analyzer found; a tree that was not analysed keeps its names.
  const bool analysed = facts != nullptr && !facts->empty();
  for (const Node* stmt : analysed ? statements : std::span<Node* const>{}) {
    if (const auto* function = stmt ? stmt->as<FuncDecl>() : nullptr) {
      names_.callables.insert(function->name);
    } else if (const auto* cls = stmt ? stmt->as<ClassDecl>() : nullptr) {
      names_.callables.insert(cls->name);
      for (const FieldDecl* field : cls->fields) names_.field_names.insert(field->name);
    }
  }
  classes_ = build_class_table(statements);
  known_classes_.clear();
  // The table is in the set's order, so each name goes at the end.
  for (const auto& entry : classes_) known_classes_.insert(known_classes_.end(), entry.first);
  switch_counter_ = 0;

  // The helpers are those the written text asks for, in a fixed order.
  std::set<std::string> needs;
  std::string body = statements_text(order, 0, facts, needs, locations, expected_size);
  std::vector<const std::vector<std::string_view>*> helpers;
  if (needs.count("input")) helpers.push_back(&input_helper_lines());
  if (needs.count("iter")) helpers.push_back(&iter_helper_lines());
  if (needs.count("type_of")) helpers.push_back(&type_of_helper_lines());
  if (needs.count("len")) helpers.push_back(&len_helper_lines());
  if (needs.count("own_keys")) helpers.push_back(&own_keys_helper_lines());
  std::string text;
  for (const auto* helper : helpers) {
    if (!text.empty()) text += "\n\n";
    append_lines(text, *helper);
  }
  if (!helpers.empty()) {
    text += "\n\n";
    codegen::put_above(body, text, locations);
  }
  text = std::move(body);

  bool has_main = false;
  for (const Node* stmt : statements) {
    const FuncDecl* func = stmt ? stmt->as<FuncDecl>() : nullptr;
    has_main = has_main || (func && func->name == "main");
  }
  if (has_main) text += "\n\nif (typeof main === \"function\") {\n    main();\n}";

  // Put back only on success: after a failure the failed program's names stay until the next
  // program replaces them.
  known_classes_ = std::move(saved_known);
  classes_ = std::move(saved_classes);
  names_ = std::move(saved_names);
  return text;
}

std::string Transpiler::transpile(const ir::IRProgram& program) {
  return program_text(program.statements, program.order, &program.facts, nullptr,
                      expected_text_size(program.arena->size()));
}

std::string Transpiler::transpile(const ir::IRProgram& program, LocationTable& locations) {
  locations = LocationTable();
  return program_text(program.statements, program.order, &program.facts, &locations,
                      expected_text_size(program.arena->size()));
}

std::string Transpiler::transpile(const Program& program) {
  return program_text(program.statements, ir::statement_order(program.statements), nullptr, nullptr);
}

std::string Transpiler::transpile(const Node* node, int indent) {
  if (!node) return "";
  if (const Program* program = node->as<Program>()) return transpile(*program);
  std::set<std::string> needs;
  Generator generator(known_classes_, classes_, switch_counter_, nullptr, needs, names_);
  if (ast::is_expression(node->kind)) return generator.expression(node);
  Emitter out;
  generator.statement(out, node, indent, nullptr);
  return out.take();
}

std::string Transpiler::transpile(std::span<Node* const> statements, int indent) {
  std::set<std::string> needs;
  return statements_text(statements, indent, nullptr, needs, nullptr);
}

std::string Transpiler::statements_text(std::span<Node* const> statements, int indent,
                                        const semantics::Facts* facts, std::set<std::string>& needs,
                                        LocationTable* locations, std::size_t expected_size) {
  Generator generator(known_classes_, classes_, switch_counter_, facts, needs, names_);
  Emitter out(locations);
  out.reserve(expected_size);
  for (const Node* stmt : statements) {
    const Emitter::Mark mark = out.mark();
    generator.statement(out, stmt, indent, nullptr);
    if (out.blank_since(mark)) out.rollback(mark);
  }
  return out.take();
}

std::string transpile(const ir::IRProgram& program) { return Transpiler().transpile(program); }
std::string transpile(const ir::IRProgram& program, LocationTable& locations) {
  return Transpiler().transpile(program, locations);
}
std::string transpile(const Program& program) { return Transpiler().transpile(program); }
std::string transpile(const Node* node, int indent) { return Transpiler().transpile(node, indent); }
std::string transpile(std::span<Node* const> statements, int indent) {
  return Transpiler().transpile(statements, indent);
}

}  // namespace tavro::codegen::javascript
