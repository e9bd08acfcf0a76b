// Dictionary keys that name what every JavaScript object has.
//
// A dictionary is a plain object, so a key is a property name, and a few names already mean
// something on every object before the program stores anything under them: the members of
// Object.prototype (ECMA-262, 20.1.3 "Properties of the Object Prototype Object", and Annex B.2.2).
// Stored, they are own properties like any other key, and the dictionary forms that work on own
// properties (Object.keys and entries, hasOwnProperty, delete, spread, computed keys in literals)
// treat them as ordinary keys. Two things differ:
// - Writing `d["__proto__"] = v` calls the accessor Object.prototype.__proto__ instead of adding
//   a key (it sets the object's prototype, or does nothing). A program that may write such a key
//   begins with a line that deletes the accessor (what node's --disable-proto=delete does), after
//   which the name is an ordinary property name on every object; nothing in the generated text
//   uses it.
// - Looking up a missing key finds the inherited member (`d.get("toString")` is a function, not
//   undefined), so `get` with one argument looks such a key up among the dictionary's own keys,
//   as `get` with a default does.
// Only keys that may be one of these names are written so: a string literal of another name, or
// a key of a type other than string, keeps the plain forms.
#include <algorithm>
#include <array>

#include "codegen/javascript/generator.hpp"
#include "codegen/shared/resolution.hpp"

namespace tavro::codegen::javascript {

using namespace tavro::ast;

namespace {

constexpr std::string_view kProto = "__proto__";

// The names that Object.prototype has in Node.js.
constexpr std::array<std::string_view, 12> kObjectMembers{
    "__proto__", "__defineGetter__", "__defineSetter__", "__lookupGetter__", "__lookupSetter__", "constructor",
    "hasOwnProperty", "isPrototypeOf", "propertyIsEnumerable", "toLocaleString", "toString", "valueOf"};

}  // namespace

const std::vector<std::string_view>& own_keys_helper_lines() {
  static const std::vector<std::string_view> lines{"delete Object.prototype.__proto__;"};
  return lines;
}

bool Generator::key_may_be(const Node* key, bool (*named)(std::string_view)) const {
  if (const auto* literal = key != nullptr ? key->as<Literal>() : nullptr) {
    const ast::LiteralValue value = literal->value();
    const auto* text = std::get_if<ast::Text>(&value);
    return text != nullptr && named(*text);
  }
  // Without the analyzer's types, what a key may hold is not known, and the tree keeps its plain
  // text. A number, a boolean or null is never one of these names.
  const semantics::TypeInfo* type = facts_ != nullptr ? facts_->type_of(key) : nullptr;
  return shared::is_type_named(type, "string") || shared::is_type_named(type, "any");
}

bool Generator::key_may_name_object_member(const Node* key) const {
  return key_may_be(key, [](std::string_view name) {
    return std::find(kObjectMembers.begin(), kObjectMembers.end(), name) != kObjectMembers.end();
  });
}

void Generator::note_key_write(const Node* key) {
  if (key_may_be(key, [](std::string_view name) { return name == kProto; })) needs_.insert("own_keys");
}

void Generator::note_entry_write(const Node* target) {
  const auto* index = target != nullptr ? target->as<IndexAccess>() : nullptr;
  const semantics::TypeInfo* type =
      index != nullptr && facts_ != nullptr ? facts_->type_of(index->obj) : nullptr;
  if (shared::is_type_named(type, "dict")) note_key_write(index->index);
}

}  // namespace tavro::codegen::javascript
