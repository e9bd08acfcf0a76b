// Placeholder until the JavaScript generator lands.
#include "codegen/javascript/transpiler.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::javascript {

std::string transpile(const ir::IRProgram&) { throw TranspileError("the JavaScript generator is not built yet"); }
std::string transpile(const ast::Program&) { throw TranspileError("the JavaScript generator is not built yet"); }

}  // namespace tavro::codegen::javascript
