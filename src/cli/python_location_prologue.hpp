// The prologue that `--save --source-map` puts before a saved Python program: its location table
// and an exception hook that reports an uncaught error by the Tavro files, lines and source lines
// its frames were generated from, when python3 runs the file later.
#pragma once

#include <string>
#include <vector>

#include "build/located_program.hpp"

namespace tavro::cli {

// The saved text: the prologue, then the program unchanged. `sources` names the program's files
// by number, relative to the saved file's folder (where the hook looks for them).
std::string python_text_with_locations(const build::LocatedProgram& program, const std::vector<std::string>& sources);

}  // namespace tavro::cli
