// Index access, for reading (`xs[i]`) and for assigning (`xs[i] = v`): lists take an int index,
// dictionaries a key of their key type, and nothing else can be indexed.
#include "semantics/analyzer_impl.hpp"

namespace tavro::semantics {

Analyzer::IndexedSlot Analyzer::_indexed_slot(ast::IndexAccess& access, Scope& scope,
                                              CurrentClass current_class) {
  Type owner = expr_type(access.obj, scope, current_class);
  Type index = expr_type(access.index, scope, current_class);
  if (is_list(owner)) {
    if (index != INT && index != ANY) error("List index must be int, not " + index->display(), access.index);
    return {true, element_type(owner)};
  }
  if (is_dict(owner)) {
    Type key = key_type(owner);
    if (!_is_assignable(key, index)) {
      error("Incompatible dictionary key type: expected " + key->display() + " but got " + index->display(),
            access.index);
    }
    return {false, value_type(owner)};
  }
  error("Indexing only applies to list/dict, not " + owner->display(), &access);
}

}  // namespace tavro::semantics
