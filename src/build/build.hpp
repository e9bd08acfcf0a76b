// The build entry that both drivers call: the command line with its files on disk, the page with
// the files it holds in memory. Sources in (a main file and whatever it imports, found through a
// SourceSet), the generated text of one target out, or the failure, which build/messages.hpp puts
// in the command line's words or as JSON diagnostics.
//
// Parse (with diagnostics), expand imports, analyse, lower, generate: strictly in that order.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "build/located_program.hpp"
#include "build/sources.hpp"

namespace tavro::build {

// "py"/"python" -> "python", "js"/"javascript" -> "javascript"; else InvalidValueError.
std::string normalize_target(std::string_view target);

struct BuildRequest {
  // The main file's text.
  std::string_view text;
  // The main file's name as the user gave it (a path on disk, a name in memory); none for a text
  // without a file, whose imports then count from the working directory.
  std::optional<std::string> path;
  std::string_view target = "python";
  // Where imported files are found.
  const SourceSet* sources = nullptr;
  // Record where each generated line came from, and the build's files (costs a little time, so
  // plain builds do not).
  bool locate = false;
  // When given, the text that `text` views: it is emptied once the program is parsed (the tree
  // keeps copies of its names and texts), so a large program's build never holds it beside the
  // generated text. Not with `locate`, which keeps the text.
  std::string* release = nullptr;
  // What the build made on the way (the tree, its facts, the IR) is left to the process's exit
  // where the platform lets it (platform/process_exit.hpp): for a command that ends right after.
  bool leave_to_exit = false;
};

struct BuildResult {
  // The generated text; with `locate`, its location table and the build's files too.
  LocatedProgram program;
  // The failure, when the build failed (the program is then empty). The stages it unwound through
  // are in the failure trail (build/stages.hpp).
  std::exception_ptr failure;
  bool ok() const { return !failure; }
};

// Never throws: every failure, of the program or of the build, is in the result.
BuildResult build_program(const BuildRequest& request);

}  // namespace tavro::build
