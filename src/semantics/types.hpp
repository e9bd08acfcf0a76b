// TypeInfo: the value that names a type during analysis, with its display form and the basic
// (class-unaware) assignability test.
#pragma once

#include <string>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::semantics {

struct TypeInfo {
  std::string name;
  std::vector<TypeInfo> args;

  TypeInfo() = default;
  explicit TypeInfo(std::string n, std::vector<TypeInfo> a = {}) : name(std::move(n)), args(std::move(a)) {}

  // Structural equality: same name, same arguments element by element.
  bool operator==(const TypeInfo&) const = default;

  // "list<{element}>", "dict<{key}, {value}>", otherwise the name alone.
  std::string display() const;
};

extern const TypeInfo INT;
extern const TypeInfo FLOAT;
extern const TypeInfo BOOL;
extern const TypeInfo STRING;
extern const TypeInfo VOID;
extern const TypeInfo ANY;
extern const TypeInfo NULL_TYPE;  // named "null"
extern const TypeInfo DATE;
extern const TypeInfo DATETIME;

// The type of a literal value: bool, int, float, string, or null. The alternatives are distinct, so
// a boolean is never taken for an integer.
const TypeInfo& literal_type(const ast::LiteralValue& value);

TypeInfo list_of(TypeInfo element);
TypeInfo dict_of(TypeInfo key, TypeInfo value);

// The element type of a list, or the key/value type of a dict; ANY where the argument is missing.
TypeInfo element_type(const TypeInfo& list);
TypeInfo key_type(const TypeInfo& dict);
TypeInfo value_type(const TypeInfo& dict);

// True when a value of type `actual` may be stored where `expected` is declared. Knows nothing
// of classes; the analyzer wraps it in its class-aware test.
bool is_assignable(const TypeInfo& expected, const TypeInfo& actual);

}  // namespace tavro::semantics
