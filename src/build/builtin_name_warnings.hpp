// Variables, parameters and fields named like a built-in function. The checker reads such a name
// as the function wherever it is written (`let max = 3; print(max + 1);` is an arithmetic error
// on a function), so tools tell the user at the declaration: the language server publishes a
// warning there, and the JSON diagnostics of an error that such a reading caused carry the same
// text as a hint.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::build {

struct BuiltinNameWarning {
  int line = 0;    // of the declared name, from 1
  int column = 0;  // from 1, in code points
  int end_column = 0;
  std::string message;
};

// The warnings for the declarations of `program` (a file's own tree, before import expansion)
// whose names are built-in functions' names, positioned at the names in `text`, the file's text.
std::vector<BuiltinNameWarning> builtin_name_warnings(ast::Program* program, std::string_view text);

// The hint for a semantic error of `program` (expanded or not) whose message reads such a name as
// the function ("... callable:max ..."), when the program declares a variable, parameter or field
// of that name; nothing otherwise.
std::optional<std::string> builtin_name_hint(ast::Program* program, std::string_view message);

}  // namespace tavro::build
