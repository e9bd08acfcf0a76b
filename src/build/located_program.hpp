// A generated program together with where its lines came from: the location table and the Tavro
// files of the build, as the run-time error report, the source map and a saved program's prologue
// need them.
#pragma once

#include <string>
#include <vector>

#include "codegen/shared/locations.hpp"

namespace tavro::build {

struct ProgramSource {
  // The file as users see it: the main file as typed, an imported file relative to the main
  // file's folder, written from there ("lib/util.tavro", "src/../shared/util.tavro").
  std::string name;
  // Absolute and canonical; empty for a main file read without a path.
  std::string path;
  std::string text;
};

struct LocatedProgram {
  std::string code;
  codegen::LocationTable locations;
  // By file number (codegen::SourcePosition::file).
  std::vector<ProgramSource> files;
};

}  // namespace tavro::build
