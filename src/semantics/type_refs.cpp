// Converting the tree's type references into types.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

TypeInfo Analyzer::to_type(const ast::Node* type_ref) const {
  if (type_ref == nullptr) return ANY;
  if (auto* named = type_ref->as<ast::TypeRef>()) {
    static const ast::NameTable<const TypeInfo*> builtin_types{
        {"int", &INT},   {"float", &FLOAT}, {"bool", &BOOL}, {"string", &STRING},
        {"void", &VOID}, {"any", &ANY},     {"date", &DATE}, {"datetime", &DATETIME},
    };
    auto builtin = builtin_types.find(named->name);
    // Any other name is a class type, declared or not; a missing class shows up where it is used.
    return builtin != builtin_types.end() ? *builtin->second : TypeInfo(named->name.str());
  }
  if (auto* list = type_ref->as<ast::ListTypeRef>()) return list_of(to_type(list->element_type));
  if (auto* dict = type_ref->as<ast::DictTypeRef>())
    return dict_of(to_type(dict->key_type), to_type(dict->value_type));
  error("Unsupported type: " + std::string(type_ref->class_name()));
}

}  // namespace tavro::semantics
