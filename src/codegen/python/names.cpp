#include "codegen/python/names.hpp"

namespace tavro::codegen::python {

const shared::ReservedNames& python_reserved_names() {
  // Names with two leading underscores are Python's own: inside a class body `__x` is mangled
  // into `_Class__x` (The Python Language Reference, 6.2.1 "Identifiers (Names)", private name
  // mangling), so a field `__x` would not be found from outside the class nor from a subclass,
  // and a top-level `__f` not from a method; and `__x__` names are the object machinery
  // (`__dict__`, `__class__`, `__slots__`, `__init__`...). Every such program name is written
  // with the prefix "_tavro_dunder" (see codegen/shared/names.hpp).
  static const shared::ReservedNames table(
      "_tavro_dunder",
      {// Keywords, from The Python Language Reference, section 2.3.1 "Keywords" (Python 3.9 to
      // 3.12). Soft keywords (match, case, type, _) stay usable as names and are not listed.
      "False", "None", "True", "and", "as", "assert", "async", "await", "break", "class", "continue", "def",
      "del", "elif", "else", "except", "finally", "for", "from", "global", "if", "import", "in", "is",
      "lambda", "nonlocal", "not", "or", "pass", "raise", "return", "try", "while", "with", "yield",
      // Names that the generated text itself refers to; a program name equal to one of them would
      // hide it. The built-in functions are those of The Python Standard Library, "Built-in
      // Functions", that the call forms and the type-of helper write.
      "self", "math", "random", "super", "Exception", "abs", "bool", "dict", "float", "input", "int",
      "isinstance", "len", "list", "max", "min", "pow", "print", "round", "str", "type"});
  return table;
}

std::string py_name(std::string_view name) { return python_reserved_names().rename(name); }

}  // namespace tavro::codegen::python
