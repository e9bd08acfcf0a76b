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

// The same question asked of the pieces' nodes alone (null for a piece without one), before any
// text is written: true when the form can be written as it stands, each piece's text written
// where the form reads it. Allocates nothing for forms of up to 16 pieces.
bool form_is_plain(std::string_view form, const ast::Node* const* nodes, std::size_t count,
                   std::size_t first_argument);

// Calls `piece(i)` for each piece reference of the form in order ({*} counts as each argument
// from `first_argument` on, joined by ", "), and `text(t)` for the text between them. A leading
// "?" is not written.
template <class Piece, class Text>
void scan_form(std::string_view form, std::size_t count, std::size_t first_argument, Piece piece, Text text) {
  if (!form.empty() && form.front() == '?') form.remove_prefix(1);
  std::size_t plain = 0;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] != '{' || i + 2 >= form.size() || form[i + 2] != '}') continue;
    const char c = form[i + 1];
    if (c != '*' && (c < '0' || c > '9')) continue;
    text(form.substr(plain, i - plain));
    if (c == '*') {
      for (std::size_t a = first_argument; a < count; ++a) {
        if (a > first_argument) text(", ");
        piece(a);
      }
    } else {
      piece(static_cast<std::size_t>(c - '0'));
    }
    i += 2;
    plain = i + 1;
  }
  text(form.substr(plain));
}

// Writes `form` with each {i} replaced by the text of piece i and {*} by the pieces from
// `first_argument` on, joined by ", ". A leading "?" is not written.
void expand_form(std::string_view form, const std::vector<FormPiece>& pieces, std::size_t first_argument,
                 std::string& out);

}  // namespace tavro::codegen::shared
