#include "semantics/types.hpp"

namespace tavro::semantics {

const TypeInfo INT{"int"};
const TypeInfo FLOAT{"float"};
const TypeInfo BOOL{"bool"};
const TypeInfo STRING{"string"};
const TypeInfo VOID{"void"};
const TypeInfo ANY{"any"};
const TypeInfo NULL_TYPE{"null"};
const TypeInfo DATE{"date"};
const TypeInfo DATETIME{"datetime"};

std::string TypeInfo::display() const {
  if (name == "list" && !args.empty()) return "list<" + args[0].display() + ">";
  if (name == "dict" && !args.empty()) {
    std::string key = args[0].display();
    std::string value = args.size() > 1 ? args[1].display() : ANY.display();
    return "dict<" + key + ", " + value + ">";
  }
  return name;
}

const TypeInfo& literal_type(const ast::LiteralValue& value) {
  if (std::holds_alternative<bool>(value)) return BOOL;
  if (std::holds_alternative<ast::BigInteger>(value)) return INT;
  if (std::holds_alternative<double>(value)) return FLOAT;
  if (std::holds_alternative<ast::Text>(value)) return STRING;
  return NULL_TYPE;
}

TypeInfo list_of(TypeInfo element) { return TypeInfo("list", {std::move(element)}); }

TypeInfo dict_of(TypeInfo key, TypeInfo value) {
  return TypeInfo("dict", {std::move(key), std::move(value)});
}

TypeInfo element_type(const TypeInfo& list) { return list.args.empty() ? ANY : list.args[0]; }
TypeInfo key_type(const TypeInfo& dict) { return dict.args.empty() ? ANY : dict.args[0]; }
TypeInfo value_type(const TypeInfo& dict) { return dict.args.size() < 2 ? ANY : dict.args[1]; }

bool is_assignable(const TypeInfo& expected, const TypeInfo& actual) {
  if (expected.name == "any" || actual.name == "any") return true;
  if (expected == actual) return true;
  if (expected.name == "float" && actual.name == "int") return true;
  if (actual.name == "null" && (expected.name == "list" || expected.name == "dict")) return true;
  return false;
}

}  // namespace tavro::semantics
