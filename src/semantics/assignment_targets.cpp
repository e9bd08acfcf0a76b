// What may stand on the left of `=` and of compound assignments: a variable, a field of a class
// value, or an element of a list or dictionary.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

void Analyzer::validate_assignment_target(ast::Node* target, const TypeInfo& value_type, Scope& scope,
                                          const CurrentClass& current_class) {
  if (auto* var = target->as<ast::Var>()) {
    // Functions are not consulted: a variable that shares a function's name can be assigned.
    _mark_if_field(*var, scope, current_class);
    scope.assign(var->name, value_type, var, [this](const TypeInfo& expected, const TypeInfo& actual) {
      return _is_assignable(expected, actual);
    });
    return;
  }
  if (auto* access = target->as<ast::MemberAccess>()) {
    TypeInfo owner = expr_type(access->obj, scope, current_class);
    if (!classes.count(owner.name)) error("Cannot assign to member of type " + owner.display(), target);
    // A method is not a field either.
    const ast::FieldDecl* field = _class_field(owner.name, access->member);
    if (field == nullptr) {
      error("Member " + quoted(access->member) + " does not exist in class " + quoted(owner.name), target);
    }
    if (field->is_const) error("Cannot assign to const field: " + quoted(access->member), target);
    TypeInfo expected = to_type(field->type_ref);
    if (!_is_assignable(expected, value_type)) {
      error("Cannot assign " + value_type.display() + " to member " + quoted(access->member) + " of type " +
                expected.display(),
            target);
    }
    return;
  }
  if (auto* access = target->as<ast::IndexAccess>()) {
    IndexedSlot slot = _indexed_slot(*access, scope, current_class);
    if (!_is_assignable(slot.slot, value_type)) {
      if (slot.is_list) {
        error("Cannot assign " + value_type.display() + " to a list of " + slot.slot.display(), target);
      }
      error("Cannot assign " + value_type.display() + " to dictionary with values of " + slot.slot.display(),
            target);
    }
    return;
  }
  error("Invalid assignment target", target);
}

}  // namespace tavro::semantics
