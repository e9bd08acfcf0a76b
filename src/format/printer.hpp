// Writes the layout operations as text: a group goes on one line when it fits, with the rest of
// its line, into the width; otherwise each of its line places ends a line (outer groups first).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/layout_ops.hpp"
#include "format/trivia.hpp"
#include "frontend/tokens.hpp"

namespace tavro::format {

// The column after which a group is broken.
inline constexpr int kLineWidth = 100;

// Lines end with LF; the text ends with one line end unless it is empty.
std::string print_layout(std::string_view text, const std::vector<frontend::SourceToken>& tokens,
                         const Trivia& trivia, const Ops& ops);

}  // namespace tavro::format
