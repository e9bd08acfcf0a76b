// Lookups over the class registry: subclassing, the class-aware assignability test, and the
// inherited field and method lookups (the nearest class on the chain wins).
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

bool Analyzer::_is_subclass(std::string_view child, std::string_view parent) const {
  if (child == parent) return true;
  auto child_at = class_intervals_.find(child);
  auto parent_at = class_intervals_.find(parent);
  if (child_at == class_intervals_.end() || parent_at == class_intervals_.end()) return false;
  // The chain of a class passes through exactly the classes whose subtree holds it.
  return parent_at->second.begin <= child_at->second.begin && child_at->second.begin < parent_at->second.end;
}

bool Analyzer::_is_assignable(const TypeInfo& expected, const TypeInfo& actual) const {
  if (is_assignable(expected, actual)) return true;
  // null fits every declared class, and a subclass instance fits its base.
  if (actual == NULL_TYPE && classes.count(expected.name)) return true;
  if (classes.count(expected.name) && classes.count(actual.name))
    return _is_subclass(actual.name, expected.name);
  return false;
}

const ast::FieldDecl* Analyzer::_class_field(std::string_view class_name, std::string_view field) const {
  auto where = class_intervals_.find(class_name);
  if (where == class_intervals_.end()) return nullptr;
  const ast::FieldDecl* const* found = nearest_fields_.nearest(field, where->second.begin);
  return found ? *found : nullptr;
}

const CallableSymbol* Analyzer::_class_method(std::string_view class_name,
                                              std::string_view method) const {
  auto where = class_intervals_.find(class_name);
  if (where == class_intervals_.end()) return nullptr;
  const CallableSymbol* const* found = methods_.nearest(method, where->second.begin);
  return found ? *found : nullptr;
}

}  // namespace tavro::semantics
