// What may stand on the left of `=` and of compound assignments: a variable, a field of a class
// value, or an element of a list or dictionary.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

void Analyzer::validate_assignment_target(ast::Node* target, Type value_type, Scope& scope,
                                          CurrentClass current_class) {
  if (auto* var = target->as<ast::Var>()) {
    // Functions are not consulted: a variable that shares a function's name can be assigned.
    _mark_if_field(*var, scope, current_class);
    scope.assign(var->name, value_type, var, [this](Type expected, Type actual) {
      return _is_assignable(expected, actual);
    });
    return;
  }
  if (auto* access = target->as<ast::MemberAccess>()) {
    Type owner = expr_type(access->obj, scope, current_class);
    if (_class_index(owner) < 0) error("Cannot assign to member of type " + owner->display(), target);
    // A method is not a field either.
    const FieldRef* found = _class_field(owner, access->member);
    if (found == nullptr) {
      error("Member " + quoted(access->member) + " does not exist in class " + quoted(owner->name), target);
    }
    if (found->field->is_const) error("Cannot assign to const field: " + quoted(access->member), target);
    Type expected = found->type;
    if (!_is_assignable(expected, value_type)) {
      error("Cannot assign " + value_type->display() + " to member " + quoted(access->member) + " of type " +
                expected->display(),
            target);
    }
    return;
  }
  if (auto* access = target->as<ast::IndexAccess>()) {
    IndexedSlot slot = _indexed_slot(*access, scope, current_class);
    if (!_is_assignable(slot.slot, value_type)) {
      if (slot.is_list) {
        error("Cannot assign " + value_type->display() + " to a list of " + slot.slot->display(), target);
      }
      error("Cannot assign " + value_type->display() + " to dictionary with values of " + slot.slot->display(),
            target);
    }
    return;
  }
  error("Invalid assignment target", target);
}

}  // namespace tavro::semantics
