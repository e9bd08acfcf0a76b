// Walks the tokens of a program that parsed, statement by statement, and writes its layout: one
// statement per line, blocks indented, the brackets of calls, lists, dictionaries and parameter
// lists as groups, each token with the spaces the layout puts around it, and every comment where
// its token takes it.
#pragma once

#include "format/layout_ops.hpp"
#include "format/token_roles.hpp"
#include "format/trivia.hpp"
#include "frontend/tokens.hpp"

namespace tavro::format {

Ops build_layout(const frontend::TokenizedText& lexed, const Trivia& trivia, const TokenRoles& roles);

}  // namespace tavro::format
