// Types during analysis. Each distinct type is stored once per build, in the build's TypeTable, and
// handled as `Type`, a pointer to that copy: two types are equal exactly when their pointers are,
// and nothing is copied or compared name by name on the way. The well-known types (int, float,
// bool, string, void, any, null, date, datetime) are constants shared by every table, with the
// same numbers in each; composite and class types belong to one table.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::semantics {

struct TypeInfo {
  // "int", "list", "dict", a class name, or a pseudo-type such as "callable:f".
  std::string name;
  // The element of a list; the key and value of a dict; none otherwise.
  std::vector<const TypeInfo*> args;
  // The type's number in its table (Fact::type_number): 1 to 9 for the well-known types.
  std::uint32_t number = 0;

  // "list<{element}>", "dict<{key}, {value}>", otherwise the name alone.
  std::string display() const;
  // Appends the display form to `out` (in time linear in its length, however deep the nesting).
  void display_to(std::string& out) const;
};

using Type = const TypeInfo*;

namespace detail {
extern const TypeInfo kWellKnown[9];
}  // namespace detail

inline constexpr Type INT = &detail::kWellKnown[0];
inline constexpr Type FLOAT = &detail::kWellKnown[1];
inline constexpr Type BOOL = &detail::kWellKnown[2];
inline constexpr Type STRING = &detail::kWellKnown[3];
inline constexpr Type VOID = &detail::kWellKnown[4];
inline constexpr Type ANY = &detail::kWellKnown[5];
inline constexpr Type NULL_TYPE = &detail::kWellKnown[6];  // named "null"
inline constexpr Type DATE = &detail::kWellKnown[7];
inline constexpr Type DATETIME = &detail::kWellKnown[8];
inline constexpr std::uint32_t kWellKnownTypes = 9;

// The well-known type of that name, or null; found without hashing.
Type well_known_type(std::string_view name);

// The type of a literal value: bool, int, float, string, or null. The alternatives are distinct, so
// a boolean is never taken for an integer.
Type literal_type(const ast::LiteralValue& value);

// The element type of a list, or the key/value type of a dict; ANY where the argument is missing.
inline Type element_type(Type list) { return list->args.empty() ? ANY : list->args[0]; }
inline Type key_type(Type dict) { return dict->args.empty() ? ANY : dict->args[0]; }
inline Type value_type(Type dict) { return dict->args.size() < 2 ? ANY : dict->args[1]; }

inline bool is_list(Type type) { return type->name == "list"; }
inline bool is_dict(Type type) { return type->name == "dict"; }

// True when a value of type `actual` may be stored where `expected` is declared. Knows nothing
// of classes; the analyzer wraps it in its class-aware test.
bool is_assignable(Type expected, Type actual);

// The types of one build. Numbers are given in the order types are first asked for, after the
// well-known ones; a type keeps its address for the table's life (moving the table included).
class TypeTable {
 public:
  TypeTable();
  TypeTable(const TypeTable&) = delete;
  TypeTable& operator=(const TypeTable&) = delete;
  TypeTable(TypeTable&&) = default;
  TypeTable& operator=(TypeTable&&) = default;

  // The type of that name without arguments (a well-known type, a class, a pseudo-type).
  Type named(std::string_view name);
  Type list_of(Type element);
  Type dict_of(Type key, Type value);

  // The type of a number, or null for 0 and numbers the table never gave.
  Type at(std::uint32_t number) const { return number < by_number_.size() ? by_number_[number] : nullptr; }
  // One more than the largest number given.
  std::uint32_t size() const { return static_cast<std::uint32_t>(by_number_.size()); }

 private:
  Type add(std::string name, std::vector<Type> args);

  std::deque<TypeInfo> owned_;         // every type but the well-known ones
  std::vector<Type> by_number_;        // [0] is null
  std::unordered_map<std::string_view, Type> by_name_;  // keyed by views of the stored names
  std::vector<std::uint32_t> lists_;   // by element number: the list's number, or 0
  std::unordered_map<std::uint64_t, Type> dicts_;       // by key and value numbers
};

}  // namespace tavro::semantics
