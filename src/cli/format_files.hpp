// `tavro fmt`: files rewritten in their canonical layout, checked (--check), or standard input
// formatted to standard output (`-`).
#pragma once

#include <string>
#include <vector>

namespace tavro::cli {

// Formats each file in turn and returns the command's status: 0 when all went well (with `check`:
// and none would change), 1 otherwise. A file already in its layout is not touched; one that does
// not parse is left as it is, with the syntax report that `compile` prints (after a line naming the
// file when several were given). Imports are not followed.
int format_files(const std::vector<std::string>& files, bool check);

}  // namespace tavro::cli
