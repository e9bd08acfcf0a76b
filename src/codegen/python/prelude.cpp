// The prelude: the imports and the helper that a program's calls need, chosen from the names of
// the functions it calls by name.
#include <string_view>

#include "codegen/python/generator.hpp"

namespace tavro::codegen::python {
namespace {

constexpr std::string_view kTypeOfHelper =
    "def __tavro_type_of(value):\n"
    "    if value is None:\n"
    "        return \"null\"\n"
    "    if isinstance(value, bool):\n"
    "        return \"bool\"\n"
    "    if isinstance(value, int):\n"
    "        return \"int\"\n"
    "    if isinstance(value, float):\n"
    "        return \"float\"\n"
    "    if isinstance(value, str):\n"
    "        return \"string\"\n"
    "    if isinstance(value, list):\n"
    "        return \"list\"\n"
    "    if isinstance(value, dict):\n"
    "        return \"dict\"\n"
    "    if type(value).__name__ == \"date\":\n"
    "        return \"date\"\n"
    "    if type(value).__name__ == \"datetime\":\n"
    "        return \"datetime\"\n"
    "    return type(value).__name__";

bool calls_any(const std::set<std::string>& called, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (called.contains(std::string(name))) return true;
  }
  return false;
}

}  // namespace

std::set<std::string> collect_called_names(const std::vector<ast::Node*>& statements) {
  std::set<std::string> called;
  ast::walk(statements, [&](ast::Node* node) {
    if (const auto* call = node->as<ast::FuncCall>()) {
      if (call->func != nullptr) {
        if (const auto* callee = call->func->as<ast::Var>()) called.insert(callee->name);
      }
    }
  });
  return called;
}

bool calls_type_of_in_class(const std::vector<ast::Node*>& statements) {
  bool found = false;
  for (ast::Node* statement : statements) {
    if (statement == nullptr || !statement->is<ast::ClassDecl>()) continue;
    ast::walk(statement, [&](ast::Node* node) {
      const auto* call = node->as<ast::FuncCall>();
      const auto* callee = call != nullptr && call->func != nullptr ? call->func->as<ast::Var>() : nullptr;
      found = found || (callee != nullptr && callee->name == "type_of");
    });
  }
  return found;
}

std::vector<std::string> prelude_texts(const std::set<std::string>& called, bool type_of_in_class) {
  std::vector<std::string> texts;
  if (calls_any(called, {"cos", "log", "sin", "tan", "ceil", "sqrt", "floor"})) {
    texts.emplace_back("import math");
  }
  if (calls_any(called, {"random"})) texts.emplace_back("import random");
  if (calls_any(called, {"now", "date", "today", "datetime"})) {
    texts.emplace_back("import datetime as _tavro_datetime");
  }
  if (calls_any(called, {"type_of"})) {
    texts.emplace_back(kTypeOfHelper);
    // Python mangles a name that begins with two underscores when it stands inside a class
    // body, so a method cannot reach the helper by its own name; methods call this alias.
    if (type_of_in_class) texts.back() += "\n_tavro_type_of = __tavro_type_of";
  }
  return texts;
}

}  // namespace tavro::codegen::python
