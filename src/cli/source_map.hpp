// Source maps (version 3) for generated JavaScript: node reads them (--enable-source-maps) to name
// Tavro files, lines and columns in its stack traces and to quote the Tavro line of an uncaught
// error.
#pragma once

#include <string>
#include <vector>

#include "build/located_program.hpp"

namespace tavro::cli {

// The map of `program` as JSON. `file` names the generated file; `sources` names the program's
// files by number, relative to the map's folder (or to `source_root`, when not empty), and the
// map carries their texts. Each located generated line maps from its first non-blank character to
// its node's position; columns count UTF-16 code units, as JavaScript does. Lines of the
// generator's own helpers map to nothing.
std::string source_map_json(const build::LocatedProgram& program, const std::string& file,
                            const std::vector<std::string>& sources, const std::string& source_root);

// The comment that ends a generated file and names its map ("//# sourceMappingURL=main.js.map").
std::string source_map_comment(const std::string& url);
// The map as a data: URL, for a file whose map cannot stand beside it.
std::string source_map_data_url(const std::string& json);

}  // namespace tavro::cli
