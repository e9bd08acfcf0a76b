/*
 * Classifies tokens in one pass: it pairs brackets with a stack, marks the colons that close a
 * ternary, and marks the angles of list and dict types. Each open bracket keeps its own count of
 * pending `?`, so a `:` inside brackets is matched only against questions at the same level.
 */
#include "format/token_roles.hpp"

#include "grammar.tab.hpp"

namespace tavro::format {

bool ends_operand(int kind) {
  switch (kind) {
    case TOK_NAME:
    case TOK_NUMBER:
    case TOK_STRING:
    case TOK_RPAR:
    case TOK_RSQB:
    case TOK_RBRACE:
    case TOK_TRUE:
    case TOK_FALSE:
    case TOK_NULL:
    case TOK_THIS:
      return true;
    default:
      return false;
  }
}

bool find_roles(const std::vector<frontend::SourceToken>& tokens, TokenRoles& roles) {
  const std::size_t count = tokens.size();
  roles.partner.resize(count);
  roles.ternary_colon.assign(count, false);
  roles.type_angle.assign(count, false);
  // Per open bracket: its index and the number of `?` still waiting for their `:` inside it.
  struct Open {
    std::uint32_t index;
    int questions;
  };
  // The bottom entry stands for the top level, so back() always exists; a closing bracket that
  // finds only it left does not pair, and the function fails.
  std::vector<Open> open{{0, 0}};
  int angles = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    roles.partner[i] = index;
    switch (tokens[i].kind) {
      case TOK_LPAR:
      case TOK_LSQB:
      case TOK_LBRACE:
        open.push_back({index, 0});
        break;
      case TOK_RPAR:
      case TOK_RSQB:
      case TOK_RBRACE:
        if (open.size() < 2) return false;
        roles.partner[i] = open.back().index;
        roles.partner[open.back().index] = index;
        open.pop_back();
        break;
      case TOK_QMARK:
        ++open.back().questions;
        break;
      case TOK_COLON:
        // A colon with no `?` waiting at this level stays unmarked; in `a ? b : c` the count goes
        // from 1 to 0.
        if (open.back().questions > 0) {
          --open.back().questions;
          roles.ternary_colon[i] = true;
        }
        break;
      case TOK_LESSTHAN:
        if (i > 0 && (tokens[i - 1].kind == TOK_LIST || tokens[i - 1].kind == TOK_DICT)) {
          roles.type_angle[i] = true;
          // One counter serves the whole text, not each bracket; every `>` seen while it is
          // positive closes one type angle.
          ++angles;
        }
        break;
      case TOK_MORETHAN:
        // No comparison stands inside a type's angles.
        if (angles > 0) {
          roles.type_angle[i] = true;
          --angles;
        }
        break;
      default:
        break;
    }
  }
  return open.size() == 1;
}

}  // namespace tavro::format
