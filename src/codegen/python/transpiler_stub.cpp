// Placeholder until the Python generator lands.
#include "codegen/python/transpiler.hpp"
#include "codegen/transpile_error.hpp"

namespace tavro::codegen::python {

std::string transpile(const ir::IRProgram&) { throw TranspileError("the Python generator is not built yet"); }
std::string transpile(const ast::Program&) { throw TranspileError("the Python generator is not built yet"); }

}  // namespace tavro::codegen::python
