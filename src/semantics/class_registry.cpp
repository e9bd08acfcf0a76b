// Lookups over the class registry: subclassing, the class-aware assignability test, and the
// inherited field and method lookups (the nearest class on the chain wins).
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

bool Analyzer::_is_subclass(int child, int parent) const {
  // The chain of a class passes through exactly the classes whose subtree holds it.
  const ClassInterval& of_child = class_info_[child].interval;
  const ClassInterval& of_parent = class_info_[parent].interval;
  return of_parent.begin <= of_child.begin && of_child.begin < of_parent.end;
}

bool Analyzer::_is_assignable(Type expected, Type actual) const {
  if (is_assignable(expected, actual)) return true;
  // null fits every declared class, and a subclass instance fits its base.
  const int expected_class = _class_index(expected);
  if (expected_class < 0) return false;
  if (actual == NULL_TYPE) return true;
  const int actual_class = _class_index(actual);
  return actual_class >= 0 && _is_subclass(actual_class, expected_class);
}

const Analyzer::FieldRef* Analyzer::_class_field(Type class_type, std::string_view field) const {
  const int cls = _class_index(class_type);
  if (cls < 0) return nullptr;
  return nearest_fields_.nearest(field, class_info_[cls].interval.begin);
}

const CallableSymbol* Analyzer::_class_method(Type class_type, std::string_view method) const {
  const int cls = _class_index(class_type);
  if (cls < 0) return nullptr;
  const CallableSymbol* const* found = methods_.nearest(method, class_info_[cls].interval.begin);
  return found ? *found : nullptr;
}

}  // namespace tavro::semantics
