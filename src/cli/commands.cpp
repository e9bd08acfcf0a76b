#include "cli/commands.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/embedded_python.hpp"
#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "cli/paths.hpp"
#include "cli/pipeline.hpp"
#include "cli/processes.hpp"
#include "cli/source_files.hpp"

namespace tavro::cli {

namespace {

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string_view label_of(const std::string& canonical_target) {
  return canonical_target == "javascript" ? "JavaScript" : "Python";
}

// Steps shared by both commands: existence check, target, reading, building, printing the text.
std::string build_and_show(const std::string& input_path, bool show_python, std::string_view target) {
  std::error_code error;
  if (std::filesystem::status(input_path, error).type() == std::filesystem::file_type::not_found) {
    throw MissingFileError("File does not exist: " + input_path);
  }
  const std::string canonical = normalize_target(target);
  std::string source;
  {
    Stage stage("read_source('" + input_path + "')");
    source = read_source(input_path);
  }
  const std::string generated = build_code(source, input_path, canonical);
  if (show_python) {
    print("=== Generated " + std::string(label_of(canonical)) + " code ===\n");
    print(generated);
    print("\n");
  }
  return generated;
}

void check_child_status(int status) {
  if (status != 0) throw ChildProcessError(status);
}

std::string require_node() {
  std::optional<std::string> node = find_executable("node");
  if (!node) throw MissingFileError("Node.js executable 'node' was not found in PATH");
  return *node;
}

}  // namespace

std::optional<std::string> compile_file(const std::string& input_file, const std::optional<std::string>& output_file,
                                        bool show_python, bool save_output, std::string_view target) {
  const std::string input_path = normalize_path_text(input_file);
  Stage stage("compile_file('" + input_path + "', target " + std::string(target) + ")");
  const SourceReadLog sources;
  // The existence check comes before the target check, so the target is normalised afterwards.
  const std::string generated = build_and_show(input_path, show_python, target);
  if (save_output) {
    const std::string final_output = write_output_file(generated, input_path, output_file, normalize_target(target));
    print("\nGenerated file: " + final_output + "\n");
    return final_output;
  }
  print("\nNo output file was generated.\n");
  return std::nullopt;
}

void run_file(const std::string& input_file, const std::optional<std::string>& output_file, bool show_python,
              bool save_output, std::string_view target, bool quiet) {
  const std::string input_path = normalize_path_text(input_file);
  Stage stage("run_file('" + input_path + "', target " + std::string(target) + ")");
  const SourceReadLog sources;
  const std::string generated = build_and_show(input_path, show_python, target);
  if (!quiet) print("\n=== Execution ===\n");
  execute_program(generated, input_path, output_file, save_output, normalize_target(target));
}

void execute_program(const std::string& generated_code, const std::string& input_path,
                     const std::optional<std::string>& output_file, bool save_output, std::string_view target) {
  const std::string canonical = normalize_target(target);
  if (save_output) {
    const std::string final_output = write_output_file(generated_code, input_path, output_file, canonical);
    print("Generated file: " + final_output + "\n");
    if (canonical == "javascript") {
      const std::string node = require_node();
      Stage stage("running node " + final_output);
      check_child_status(run_child(node, {"node", final_output}));
    } else {
      std::optional<std::string> python = find_executable("python3");
      if (!python) throw MissingFileError("Python executable 'python3' was not found in PATH");
      Stage stage("running python3 " + final_output);
      check_child_status(run_child(*python, {"python3", final_output}));
    }
    return;
  }
  if (canonical == "javascript") {
    const std::string node = require_node();
    UnnamedProgramFile program(generated_code);
    Stage stage("running node " + program.path());
    // node would resolve the descriptor's link to the file's former name; the main module is taken
    // as the path given instead.
    check_child_status(
        run_child(node, {"node", "--preserve-symlinks-main", program.path()}, program.descriptor()));
    return;
  }
  Stage stage("running the Python program in-process as __main__ ('" + input_path + "')");
  run_python_in_process(generated_code, input_path);
}

}  // namespace tavro::cli
