// The build with its files on disk (build/build.hpp), for the commands: source text in, program
// text for one target out, a failure thrown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "build/build.hpp"
#include "build/located_program.hpp"

namespace tavro::cli {

using build::LocatedProgram;
using build::normalize_target;
using build::ProgramSource;

// Parse (with diagnostics), expand imports, analyse, lower, generate: strictly in that order.
std::string build_code(std::string_view source_code,
                       const std::optional<std::string>& source_path = std::nullopt,
                       std::string_view target = "python");

// The same for a caller that hands its text over: the text is released once the program is
// parsed (the tree keeps copies of its names and texts), so a large program's build never holds
// it beside the generated text.
//
// With `leave_to_exit`, what the build made on the way (the tree, its facts, the IR) is not freed:
// freeing a large program's tree visits every node, while a command that ends right after the
// build has the process's exit give all of it back at once. (A build with the address sanitizer
// frees it anyway, so that the leak checker sees every block returned.)
std::string build_code_releasing(std::string source_code, const std::optional<std::string>& source_path,
                                 std::string_view target, bool leave_to_exit = false);

// The same, also recording where each generated line came from (which costs a little time, so
// plain builds do not).
LocatedProgram build_located_code(std::string_view source_code, const std::optional<std::string>& source_path,
                                  std::string_view target);

std::string build_python(std::string_view source_code,
                         const std::optional<std::string>& source_path = std::nullopt);

}  // namespace tavro::cli
