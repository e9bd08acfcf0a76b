// Placeholder until the analyzer lands: every program passes.
#include "semantics/analyzer.hpp"

namespace tavro::semantics {

void analyze_program(ast::Program&, ast::Arena&) {}

}  // namespace tavro::semantics
