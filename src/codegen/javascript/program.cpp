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

struct ProgramSearch {
  std::set<std::string> called_names;
  bool uses_for_in = false;
};

// The names of all calls by name (not calls of members) and whether a for-in loop stands
// anywhere: in else-if parts, class members, loop headers and switch cases too.
ProgramSearch search_program(const std::vector<Node*>& statements) {
  ProgramSearch found;
  walk(statements, [&](Node* node) {
    if (auto* call = node->as<FuncCall>()) {
      if (const Var* callee = call->func ? call->func->as<Var>() : nullptr) {
        found.called_names.insert(callee->name);
      }
    }
    if (node->is<ForInStmt>()) found.uses_for_in = true;
  });
  return found;
}

void append_lines(std::string& out, const std::vector<std::string_view>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
}

}  // namespace

std::string Transpiler::program_text(const std::vector<Node*>& statements) {
  std::set<std::string> saved_known = known_classes_;
  ClassTable saved_classes = classes_;
  classes_ = build_class_table(statements);
  known_classes_.clear();
  for (const auto& entry : classes_) known_classes_.insert(entry.first);
  switch_counter_ = 0;

  const ProgramSearch search = search_program(statements);
  std::vector<const std::vector<std::string_view>*> helpers;
  if (search.called_names.count("input")) helpers.push_back(&input_helper_lines());
  if (search.uses_for_in) helpers.push_back(&iter_helper_lines());
  if (search.called_names.count("type_of")) helpers.push_back(&type_of_helper_lines());
  if (search.called_names.count("len")) helpers.push_back(&len_helper_lines());

  std::string body = transpile(statements, 0);
  std::string text;
  for (const auto* helper : helpers) {
    if (!text.empty()) text += "\n\n";
    append_lines(text, *helper);
  }
  if (!helpers.empty()) {
    text += "\n\n";
    text += body;
  } else {
    text = std::move(body);
  }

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
  return text;
}

std::string Transpiler::transpile(const ir::IRProgram& program) { return program_text(program.statements); }

std::string Transpiler::transpile(const Program& program) { return program_text(program.statements); }

std::string Transpiler::transpile(const Node* node, int indent) {
  if (!node) return "";
  if (const Program* program = node->as<Program>()) return program_text(program->statements);
  Generator generator(known_classes_, classes_, switch_counter_);
  if (ast::is_expression(node->kind)) return generator.expression(node);
  Emitter out;
  generator.statement(out, node, indent, nullptr);
  return out.take();
}

std::string Transpiler::transpile(const std::vector<Node*>& statements, int indent) {
  Generator generator(known_classes_, classes_, switch_counter_);
  Emitter out;
  for (const Node* stmt : statements) {
    const Emitter::Mark mark = out.mark();
    generator.statement(out, stmt, indent, nullptr);
    if (out.blank_since(mark)) out.rollback(mark);
  }
  return out.take();
}

namespace {

Transpiler& shared_transpiler() {
  static Transpiler transpiler;
  return transpiler;
}

}  // namespace

std::string transpile(const ir::IRProgram& program) { return shared_transpiler().transpile(program); }
std::string transpile(const Program& program) { return shared_transpiler().transpile(program); }
std::string transpile(const Node* node, int indent) { return shared_transpiler().transpile(node, indent); }
std::string transpile(const std::vector<Node*>& statements, int indent) {
  return shared_transpiler().transpile(statements, indent);
}

}  // namespace tavro::codegen::javascript
