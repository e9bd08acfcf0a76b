// The layout as a flat list of operations: texts, the places where a line may or must end, the
// indentation and the groups (bracket pairs) that are laid out on one line when they fit. The
// builder writes it from the tokens; the printer decides the groups and writes the text.
#pragma once

#include <cstdint>
#include <vector>

namespace tavro::format {

enum class OpKind : std::uint8_t {
  kText,        // token `index`; `flag`: a space before it (unless a line starts there)
  kComment,     // comment `index`; `flag`: it ends its line (a line comment, or over several lines)
  kSpace,       // one space, unless a line starts or ends here
  kNewline,     // a line end; `flag`: with a blank line
  kLine,        // in a group: a space on one line, a line end when the group is broken
  kSoftLine,    // in a group: nothing on one line, a line end when the group is broken
  kIndent,      // lines from here on are four columns further in
  kDedent,      // back to the indentation before the matching kIndent
  kGroupBegin,  // `flag`: broken whatever the width (it holds a comment that breaks lines)
  kGroupEnd,
};

struct Op {
  OpKind kind;
  bool flag = false;
  std::uint32_t index = 0;
};
static_assert(sizeof(Op) == 8);

using Ops = std::vector<Op>;

}  // namespace tavro::format
