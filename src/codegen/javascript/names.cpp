// How program names are written in JavaScript text: the shared renaming scheme (see
// codegen/shared/names.hpp) with JavaScript's reserved table.
#include "codegen/shared/names.hpp"

#include "codegen/javascript/generator.hpp"

namespace tavro::codegen::javascript {

namespace {

const shared::ReservedNames& javascript_reserved_names() {
  static const shared::ReservedNames table{
      // Reserved words, from ECMAScript 2020 (ECMA-262, 11th edition), section 11.6.2 "Keywords
      // and Reserved Words", with the words reserved in strict mode code (class bodies are always
      // strict) and the literals null, true and false.
      "await", "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete", "do",
      "else", "enum", "export", "extends", "false", "finally", "for", "function", "if", "import", "in",
      "instanceof", "new", "null", "return", "super", "switch", "this", "throw", "true", "try", "typeof",
      "var", "void", "while", "with", "yield", "implements", "interface", "let", "package", "private",
      "protected", "public", "static",
      // Names that strict mode code may not bind (section 12.1.1, "Static Semantics: Early
      // Errors"), and the global properties that a global `let` may not redeclare (section 18.1,
      // "Value Properties of the Global Object").
      "arguments", "eval", "undefined", "NaN", "Infinity",
      // The parameters of the function that Node.js wraps around a CommonJS script (Node.js
      // documentation, "Modules: CommonJS modules", "The module wrapper"): declaring one again
      // at the top level is an error.
      "require", "module", "exports", "__filename", "__dirname",
      // Global objects that the generated text and its helpers refer to (ECMA-262 section 18,
      // "The Global Object", and the Node.js globals "console", "process" and "Buffer").
      "Array", "Boolean", "Date", "Math", "Number", "Object", "String", "console", "process", "Buffer",
      // The accessor of an object's prototype (ECMA-262 Annex B.2.2.1): a field of this name
      // would replace the instance's prototype, and with it its methods.
      "__proto__",
      // Locals of the `clear` and `remove` forms, which hold the program's receiver and argument
      // texts within their scope.
      "__k", "__i"};
  return table;
}

}  // namespace

std::string js_name(std::string_view name) { return javascript_reserved_names().rename(name); }

void append_js_name(std::string& out, std::string_view name) {
  javascript_reserved_names().append(out, name);
}

shared::Renaming js_renaming(std::string_view name) { return javascript_reserved_names().renaming(name); }

void append_js_name(std::string& out, std::string_view name, shared::Renaming renaming) {
  javascript_reserved_names().append(out, name, renaming);
}

Generator::NameForm Generator::name_form(std::string_view name) const {
  if (const NameForm* form = forms_.find(name)) return *form;
  const NameForm form{js_renaming(name), names_.callables.count(name) != 0,
                      names_.field_names.count(name) != 0};
  forms_.put(name, form);
  return form;
}

}  // namespace tavro::codegen::javascript
