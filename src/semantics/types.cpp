/*
 * Defines the nine well-known types as static constants numbered 1 to 9, and numbers every other
 * type in a TypeTable from 10 upward. A TypeTable stores each class name, list element and dict
 * key-value pair once and keeps lookups from name, element number and number pair back to the
 * stored type, so asking again returns the same pointer. The free functions judge names, literals
 * and assignability against the constants.
 */
#include "semantics/types.hpp"

namespace tavro::semantics {

namespace detail {
const TypeInfo kWellKnown[9] = {
    {"int", {}, 1},  {"float", {}, 2}, {"bool", {}, 3},  {"string", {}, 4},   {"void", {}, 5},
    {"any", {}, 6},  {"null", {}, 7},  {"date", {}, 8},  {"datetime", {}, 9},
};
}  // namespace detail

std::string TypeInfo::display() const {
  std::string out;
  display_to(out);
  return out;
}

void TypeInfo::display_to(std::string& out) const {
  if (name == "list" && !args.empty()) {
    out += "list<";
    args[0]->display_to(out);
    out += '>';
  } else if (name == "dict" && !args.empty()) {
    out += "dict<";
    args[0]->display_to(out);
    out += ", ";
    (args.size() > 1 ? args[1] : ANY)->display_to(out);
    out += '>';
  } else {
    out += name;
  }
}

// Dispatches on length and first letter so at most one string compare runs: "abc" has length 3 and
// no leading 'i', so it is compared with "any" and yields null.
Type well_known_type(std::string_view name) {
  auto is = [&](Type type) { return name == type->name ? type : nullptr; };
  switch (name.size()) {
    case 3:
      return name[0] == 'i' ? is(INT) : is(ANY);
    case 4:
      switch (name[0]) {
        case 'b':
          return is(BOOL);
        case 'v':
          return is(VOID);
        case 'n':
          return is(NULL_TYPE);
        case 'd':
          return is(DATE);
        default:
          return nullptr;
      }
    case 5:
      return is(FLOAT);
    case 6:
      return is(STRING);
    case 8:
      return is(DATETIME);
    default:
      return nullptr;
  }
}

Type literal_type(const ast::LiteralValue& value) {
  if (std::holds_alternative<bool>(value)) return BOOL;
  if (std::holds_alternative<ast::BigInteger>(value)) return INT;
  if (std::holds_alternative<double>(value)) return FLOAT;
  if (std::holds_alternative<ast::Text>(value)) return STRING;
  return NULL_TYPE;
}

bool is_assignable(Type expected, Type actual) {
  if (expected == ANY || actual == ANY) return true;
  if (expected == actual) return true;
  if (expected == FLOAT && actual == INT) return true;
  if (actual == NULL_TYPE && (is_list(expected) || is_dict(expected))) return true;
  return false;
}

TypeTable::TypeTable() {
  by_number_.reserve(kWellKnownTypes + 1);
  // The null at index 0 puts each well-known type at its own number and lets 0 mean "none" in
  // lists_.
  by_number_.push_back(nullptr);
  for (const TypeInfo& type : detail::kWellKnown) by_number_.push_back(&type);
}

Type TypeTable::add(std::string name, std::vector<Type> args) {
  // A deque keeps earlier elements in place as it grows, so returned pointers and the name views
  // in by_name_ stay valid.
  TypeInfo& type = owned_.emplace_back();
  type.name = std::move(name);
  type.args = std::move(args);
  type.number = static_cast<std::uint32_t>(by_number_.size());
  by_number_.push_back(&type);
  return &type;
}

Type TypeTable::named(std::string_view name) {
  if (Type known = well_known_type(name)) return known;
  if (auto found = by_name_.find(name); found != by_name_.end()) return found->second;
  Type type = add(std::string(name), {});
  by_name_.emplace(type->name, type);
  return type;
}

Type TypeTable::list_of(Type element) {
  // In a fresh table the first list of int (number 1) gets number 10, lists_ grows to 2 entries,
  // and lists_[1] becomes 10.
  if (element->number < lists_.size() && lists_[element->number] != 0) return by_number_[lists_[element->number]];
  Type type = add("list", {element});
  if (lists_.size() <= element->number) lists_.resize(element->number + 1, 0);
  lists_[element->number] = type->number;
  return type;
}

Type TypeTable::dict_of(Type key, Type value) {
  // The key's number goes in the high 32 bits and the value's in the low: string (4) to int (1)
  // gives 0x400000001.
  const std::uint64_t pair = (std::uint64_t{key->number} << 32) | value->number;
  auto [found, added] = dicts_.try_emplace(pair, nullptr);
  if (added) found->second = add("dict", {key, value});
  return found->second;
}

}  // namespace tavro::semantics
