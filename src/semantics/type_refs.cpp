// Converting the tree's type references into types.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

Type Analyzer::to_type(const ast::Node* type_ref) {
  if (type_ref == nullptr) return ANY;
  if (auto* named = type_ref->as<ast::TypeRef>()) {
    // Any name but the well-known ones is a class type, declared or not; a missing class shows up
    // where it is used.
    auto& slot = named_types_.slot(named->name);
    if (!slot.holds(named->name)) slot.fill(named->name, types_.named(named->name));
    return slot.value;
  }
  if (auto* list = type_ref->as<ast::ListTypeRef>()) return list_of(to_type(list->element_type));
  if (auto* dict = type_ref->as<ast::DictTypeRef>()) {
    // The key is converted first.
    Type key = to_type(dict->key_type);
    return dict_of(key, to_type(dict->value_type));
  }
  error("Unsupported type: " + std::string(type_ref->class_name()));
}

}  // namespace tavro::semantics
