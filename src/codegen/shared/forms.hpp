// Writing a built-in's form (semantics/builtins.def) with the texts of its receiver and
// arguments, so that every piece runs exactly once and left to right on either target.
//
// A form may repeat a piece (`{0}[{0}.length - 1]`), name pieces out of order (`{1}.join({0})`,
// `({1} in {0})`) or evaluate one only on some paths (a default value). Written as it stands, a
// piece with effects (a call) would then run twice, in the wrong order or not at all. Such pieces
// are evaluated once, in order, before the form reads them: each target says how (a walrus
// binding in Python, the parameters of an arrow function in JavaScript). Pieces without effects
// (names, `this`, literals, members and indexes of those) are written as they stand, so the
// common forms keep their plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/ast/ast.hpp"

namespace tavro::codegen::shared {

struct FormPiece {
  const ast::Node* node;  // null for a piece that has no node (always written as it stands)
  std::string text;
};

// True for an expression whose evaluation has no effects and gives the same value every time.
bool is_simple_expression(const ast::Node* node);

// The alternative of `form` ("A|||B") whose highest piece number is the last of `count` pieces, or
// the last alternative when none is. A form without alternatives is itself.
std::string_view form_alternative(std::string_view form, std::size_t count);

// Which pieces must be evaluated before the form reads them: the pieces with effects, when the
// form repeats, reorders or conditionally skips any of them. `first_argument` is the index that
// `{*}` starts from. Empty when the form can be written as it stands.
std::vector<std::size_t> pieces_to_bind(std::string_view form, const std::vector<FormPiece>& pieces,
                                        std::size_t first_argument);

// Writes `form` with each {i} replaced by the text of piece i and {*} by the pieces from
// `first_argument` on, joined by ", ". A leading "?" is not written.
void expand_form(std::string_view form, const std::vector<FormPiece>& pieces, std::size_t first_argument,
                 std::string& out);

}  // namespace tavro::codegen::shared
