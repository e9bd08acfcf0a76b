#include "cli/commands.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/advised_heap.hpp"
#include "cli/embedded_python.hpp"
#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "build/paths.hpp"
#include "cli/pipeline.hpp"
#include "cli/processes.hpp"
#include "cli/python_failure_report.hpp"
#include "cli/python_location_prologue.hpp"
#include "cli/source_files.hpp"
#include "cli/source_map.hpp"

namespace tavro::cli {

namespace {

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string_view label_of(const std::string& canonical_target) {
  return canonical_target == "javascript" ? "JavaScript" : "Python";
}

// Steps shared by both commands: existence check, target, reading, building (recording where the
// lines came from when `locate`), printing the text. `ends_after` tells that the command ends once
// the text is written, so a large build leaves its tree to the process's exit.
build::LocatedProgram build_and_show(const std::string& input_path, bool show_python, std::string_view target,
                              bool locate, bool ends_after = false) {
  std::error_code error;
  if (std::filesystem::status(input_path, error).type() == std::filesystem::file_type::not_found) {
    throw MissingFileError("File does not exist: " + input_path);
  }
  const std::string canonical = normalize_target(target);
  // A large source is read into the heap the build will use, whose pages the build then reuses
  // once the text is released.
  const std::uintmax_t size = std::filesystem::is_regular_file(input_path, error)
                                  ? std::filesystem::file_size(input_path, error)
                                  : 0;
  const std::size_t large_step = error ? 0 : platform::AdvisedHeap::build_step(static_cast<std::size_t>(size));
  platform::AdvisedHeap heap(large_step);
  std::string source;
  {
    Stage stage("read_source('" + input_path + "')");
    source = read_source(input_path);
  }
  build::LocatedProgram program;
  if (locate) {
    program = build_located_code(source, input_path, canonical);
  } else {
    program.code = build_code_releasing(std::move(source), input_path, canonical, ends_after && large_step != 0);
  }
  if (show_python) {
    print("=== Generated " + std::string(label_of(canonical)) + " code ===\n");
    print(program.code);
    print("\n");
  }
  return program;
}

// The program's files named from `folder` (absolute): relative where they have a path, else as
// users see them.
std::vector<std::string> sources_from(const build::LocatedProgram& program, const std::filesystem::path& folder) {
  std::vector<std::string> sources;
  for (const build::ProgramSource& file : program.files) {
    std::filesystem::path relative;
    if (!file.path.empty()) relative = std::filesystem::path(file.path).lexically_relative(folder);
    sources.push_back(relative.empty() ? file.name : relative.string());
  }
  return sources;
}

std::filesystem::path absolute_folder_of(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  return absolute.lexically_normal().parent_path();
}

// A file: URL of an absolute folder, ending with a slash, with the bytes that URLs reserve escaped.
std::string folder_url(const std::filesystem::path& folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : folder.string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15U];
    }
  }
  if (url.back() != '/') url += '/';
  return url;
}

// Puts the Tavro report on an error that the program raised in-process.
void locate_python_failure(PythonTracebackCarrier& failure, const build::LocatedProgram& program,
                           const std::string& input_path) {
  const auto* error = dynamic_cast<const std::exception*>(&failure);
  std::string message = error != nullptr ? error->what() : std::string();
  if (dynamic_cast<const PythonValueError*>(&failure) != nullptr) message = "ValueError: " + message;
  if (dynamic_cast<const PythonFileNotFoundError*>(&failure) != nullptr) message = "FileNotFoundError: " + message;
  if (std::optional<std::string> report =
          python_failure_report(program, input_path, message, failure.python_traceback())) {
    failure.set_tavro_report(std::move(*report));
  }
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
                                        bool show_python, bool save_output, std::string_view target,
                                        bool source_map) {
  const std::string input_path = normalize_path_text(input_file);
  Stage stage("compile_file('" + input_path + "', target " + std::string(target) + ")");
  const SourceReadLog sources;
  // The existence check comes before the target check, so the target is normalised afterwards.
  const bool with_map = save_output && source_map;
  const build::LocatedProgram program = build_and_show(input_path, show_python, target, with_map, true);
  if (save_output) {
    const std::string final_output =
        with_map ? save_with_source_map(program, input_path, output_file, normalize_target(target))
                 : write_output_file(program.code, input_path, output_file, normalize_target(target));
    print("\nGenerated file: " + final_output + "\n");
    return final_output;
  }
  print("\nNo output file was generated.\n");
  return std::nullopt;
}

void run_file(const std::string& input_file, const std::optional<std::string>& output_file, bool show_python,
              bool save_output, std::string_view target, bool quiet, bool source_map) {
  const std::string input_path = normalize_path_text(input_file);
  Stage stage("run_file('" + input_path + "', target " + std::string(target) + ")");
  const SourceReadLog sources;
  // A saved program runs as the interpreter reports it, unless it carries its map.
  const build::LocatedProgram program = build_and_show(input_path, show_python, target, !save_output || source_map);
  if (!quiet) print("\n=== Execution ===\n");
  execute_program(program, input_path, output_file, save_output, normalize_target(target), source_map);
}

void execute_program(const std::string& generated_code, const std::string& input_path,
                     const std::optional<std::string>& output_file, bool save_output, std::string_view target) {
  build::LocatedProgram program;
  program.code = generated_code;
  execute_program(program, input_path, output_file, save_output, target, false);
}

std::string save_with_source_map(const build::LocatedProgram& program, const std::string& input_path,
                                 const std::optional<std::string>& output_file, std::string_view target) {
  const std::string canonical = normalize_target(target);
  const std::string final_output = resolve_output(input_path, output_file, canonical);
  const std::filesystem::path folder = absolute_folder_of(final_output);
  const std::vector<std::string> sources = sources_from(program, folder);
  if (canonical != "javascript") {
    return write_output_file(python_text_with_locations(program, sources), input_path, output_file, canonical);
  }
  const std::string name = std::filesystem::path(final_output).filename().string();
  const std::string written = write_output_file(
      program.code + "\n" + source_map_comment(name + ".map") + "\n", input_path, output_file, canonical);
  write_whole_file(written + ".map", source_map_json(program, name, sources, ""));
  return written;
}

void execute_program(const build::LocatedProgram& program, const std::string& input_path,
                     const std::optional<std::string>& output_file, bool save_output, std::string_view target,
                     bool source_map) {
  const std::string canonical = normalize_target(target);
  const std::string& generated_code = program.code;
  if (save_output) {
    const std::string final_output =
        source_map ? save_with_source_map(program, input_path, output_file, canonical)
                   : write_output_file(generated_code, input_path, output_file, canonical);
    print("Generated file: " + final_output + "\n");
    if (canonical == "javascript") {
      const std::string node = require_node();
      Stage stage("running node " + final_output);
      if (source_map) {
        check_child_status(run_child(node, {"node", "--enable-source-maps", final_output}));
      } else {
        check_child_status(run_child(node, {"node", final_output}));
      }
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
    if (program.files.empty()) {
      UnnamedProgramFile file(generated_code);
      Stage stage("running node " + file.path());
      // node would resolve the descriptor's link to the file's former name; the main module is
      // taken as the path given instead.
      check_child_status(run_child(node, {"node", "--preserve-symlinks-main", file.path()}, file.descriptor()));
      return;
    }
    // The map goes into the temporary file itself, which has no folder to put one beside; its
    // sources are named from the main file's folder, so node shows their full paths.
    const std::filesystem::path folder = absolute_folder_of(input_path);
    const std::string map = source_map_json(program, std::filesystem::path(input_path).stem().string() + ".js",
                                            sources_from(program, folder), folder_url(folder));
    UnnamedProgramFile file(generated_code + "\n" + source_map_comment(source_map_data_url(map)) + "\n");
    Stage stage("running node " + file.path());
    check_child_status(run_child(node, {"node", "--enable-source-maps", "--preserve-symlinks-main", file.path()},
                                 file.descriptor()));
    return;
  }
  Stage stage("running the Python program in-process as __main__ ('" + input_path + "')");
  try {
    run_python_in_process(generated_code, input_path);
  } catch (PythonTracebackCarrier& failure) {
    if (!program.files.empty() && dynamic_cast<const PythonInterrupted*>(&failure) == nullptr) {
      locate_python_failure(failure, program, input_path);
    }
    throw;
  }
}

}  // namespace tavro::cli
