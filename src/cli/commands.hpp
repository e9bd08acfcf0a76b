// The two commands: compile a Tavro file (printing or saving the program), and compile and run it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "build/located_program.hpp"

namespace tavro::cli {

// Checks the input exists, builds the program, prints it with --show-python, saves it with --save.
// Returns the path written, or nothing when nothing was saved. Both commands refuse to save onto
// the input or any file it imports (see SourceReadLog).
std::optional<std::string> compile_file(const std::string& input_file,
                                        const std::optional<std::string>& output_file = std::nullopt,
                                        bool show_python = false, bool save_output = false,
                                        std::string_view target = "python", bool source_map = false);

// As compile_file up to printing, then "=== Execution ===" (left out when `quiet`) and the program
// runs.
void run_file(const std::string& input_file, const std::optional<std::string>& output_file = std::nullopt,
              bool show_python = false, bool save_output = false, std::string_view target = "python",
              bool quiet = false, bool source_map = false);

// The part of run_file after the execution heading: saves the program if asked, then runs it
// (saved file or unnamed temporary file under node, saved file under python3, or in-process
// Python).
// `input_path` is the source file's path, used for the default output name and as the file name
// of in-process Python. A failed child raises ChildProcessError.
void execute_program(const std::string& generated_code, const std::string& input_path,
                     const std::optional<std::string>& output_file, bool save_output, std::string_view target);
// The same for a program that knows where its lines came from: an error is then reported at the
// Tavro file and line (in-process Python), node gets a source map for the temporary file, and with
// `source_map` a saved program carries its map (JavaScript) or its location table (Python).
void execute_program(const build::LocatedProgram& program, const std::string& input_path,
                     const std::optional<std::string>& output_file, bool save_output, std::string_view target,
                     bool source_map);

// Saves the program with its source map (NAME.js.map beside a JavaScript file, named by the
// file's last line) or its location table (a prologue of a Python file); returns the path written.
std::string save_with_source_map(const build::LocatedProgram& program, const std::string& input_path,
                                 const std::optional<std::string>& output_file, std::string_view target);

}  // namespace tavro::cli
