// Document symbols: the functions, classes (with their fields and methods) and top-level
// variables of one file's own tree, with the range each spans and the range of its name.
#pragma once

#include "cli/lsp/protocol.hpp"
#include "cli/lsp/text_positions.hpp"
#include "frontend/ast/ast.hpp"

namespace tavro::cli::lsp {

Json document_symbols(const ast::Program& program, const TextPositions& positions);

// The type as written: "int", "list<string>", "dict<string, list<int>>"; "" for none.
std::string written_type(const ast::Node* type);

// The signature as written: "(a: int, b: string): bool".
std::string written_signature(const std::vector<ast::Param>& params, const ast::Node* return_type);

}  // namespace tavro::cli::lsp
