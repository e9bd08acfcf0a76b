// What each token is in the layout, beyond its kind: found once over the whole token list, from
// the token before it and from the brackets around it, so that the builder and the spacing rules
// ask in constant time.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/tokens.hpp"

namespace tavro::format {

struct TokenRoles {
  // For an opening or closing bracket, the index of its partner; every other token its own index.
  std::vector<std::uint32_t> partner;
  std::vector<bool> ternary_colon;  // the `:` of `c ? a : b`
  std::vector<bool> type_angle;     // the `<` and `>` of `list<T>` and `dict<K, V>`
};

// Fails (returns false) only on brackets that do not pair, which a text that parsed never has.
bool find_roles(const std::vector<frontend::SourceToken>& tokens, TokenRoles& roles);

// Whether a token of this kind ends an operand, so that a `(` after it is a call and a `[` an index
// (a `}` ends one only as a dictionary's end; the caller tells).
bool ends_operand(int kind);

}  // namespace tavro::format
