// Table-driven checks of the analyzer through `tavro compile`: each case is a small program and
// either the exact semantic error it must produce or nothing (the program is accepted).
#pragma once

#include <string>
#include <vector>

namespace tavro::testing {

struct SemanticCase {
  std::string source;
  // The message printed after "Semantic error: " (with its position prefix), or empty when the
  // program must compile cleanly.
  std::string error;
};

// Compiles every case and checks status and standard error.
void expect_semantics(const std::vector<SemanticCase>& cases);

// Shows the type the analyzer gives an expression: `setup` is declared first, then the program
// binds `let p = {expr};` and calls an unknown member on p on its own last line. For every type
// that is not a class the error names it: "Cannot call member 'zzz' on type {type}".
struct TypeCase {
  std::string setup;  // lines before the probe, may be empty
  std::string expr;
  std::string type;  // display form
};

void expect_types(const std::vector<TypeCase>& cases);

// Compiles and runs the program for one target ("python" or "javascript") and gives what the
// program printed; fails the test when the tool does not succeed.
std::string run_output(const std::string& source, const std::string& target);

}  // namespace tavro::testing
