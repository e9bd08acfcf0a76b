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

const std::vector<std::string_view>& equal_helper_lines() {
  // Lists and dictionaries compare by value, item by item (a dictionary's own keys in any order);
  // every other value as `==` compares it.
  static const std::vector<std::string_view> lines{
      R"(function __tavro_equal(a, b) {)",
      R"(    if (a === b) return true;)",
      R"(    if (Array.isArray(a) || Array.isArray(b)) {)",
      R"(        if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;)",
      R"(        for (let i = 0; i < a.length; i++) {)",
      R"(            if (!__tavro_equal(a[i], b[i])) return false;)",
      R"(        })",
      R"(        return true;)",
      R"(    })",
      R"(    const dict = (value) => value !== null && typeof value === "object" && Object.getPrototypeOf(value) === Object.prototype;)",
      R"(    if (dict(a) || dict(b)) {)",
      R"(        if (!dict(a) || !dict(b)) return false;)",
      R"(        const keys = Object.keys(a);)",
      R"(        if (keys.length !== Object.keys(b).length) return false;)",
      R"(        for (const key of keys) {)",
      R"(            if (!Object.prototype.hasOwnProperty.call(b, key) || !__tavro_equal(a[key], b[key])) return false;)",
      R"(        })",
      R"(        return true;)",
      R"(    })",
      R"(    return a == b;)",
      R"(})",
  };
  return lines;
}

const std::vector<std::string_view>& index_of_helper_lines() {
  // The position of the first item equal to `value` by __tavro_equal, or -1.
  static const std::vector<std::string_view> lines{
      R"(function __tavro_index_of(items, value) {)",
      R"(    for (let i = 0; i < items.length; i++) {)",
      R"(        if (__tavro_equal(items[i], value)) return i;)",
      R"(    })",
      R"(    return -1;)",
      R"(})",
  };
  return lines;
}

const std::vector<std::string_view>& plus_helper_lines() {
  // `+` with an operand of type any: numbers add and a string joins the other value as text, as
  // `+` does; two lists are joined into one, and any other values cannot be added.
  static const std::vector<std::string_view> lines{
      R"(function __tavro_plus(a, b) {)",
      R"(    if (typeof a === "string" || typeof b === "string") return a + b;)",
      R"(    if (Array.isArray(a) && Array.isArray(b)) return a.concat(b);)",
      R"(    const number = (value) => typeof value === "number" || typeof value === "boolean";)",
      R"(    if (number(a) && number(b)) return a + b;)",
      R"(    throw new TypeError("unsupported operand types for +");)",
      R"(})",
  };
  return lines;
}

const std::vector<std::string_view>& pad_helper_lines() {
  // pad_left and pad_right count characters, not UTF-16 units: the fill's characters are
  // repeated (and cut) up to `width` characters.
  static const std::vector<std::string_view> lines{
      R"(function __tavro_pad(text, atStart, width, fill) {)",
      R"(    const units = [...(fill === undefined ? " " : String(fill))];)",
      R"(    const missing = width - [...text].length;)",
      R"(    if (!(missing > 0) || units.length === 0) return text;)",
      R"(    let padding = "";)",
      R"(    for (let i = 0; i < missing; i++) padding += units[i % units.length];)",
      R"(    return atStart ? padding + text : text + padding;)",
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
  if (needs.count("equal") || needs.count("index_of")) helpers.push_back(&equal_helper_lines());
  if (needs.count("index_of")) helpers.push_back(&index_of_helper_lines());
  if (needs.count("plus")) helpers.push_back(&plus_helper_lines());
  if (needs.count("pad")) helpers.push_back(&pad_helper_lines());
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
