#include "cli/json_diagnostics.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/builtin_name_warnings.hpp"
#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "cli/located_diagnostics.hpp"
#include "cli/paths.hpp"
#include "cli/program_check.hpp"
#include "cli/source_files.hpp"

namespace tavro::cli {

namespace {

std::string kind_name(const std::exception_ptr& error) {
  const std::vector<LocatedDiagnostic> diagnostics = located_diagnostics(error);
  return diagnostics.empty() ? std::string() : diagnostics.front().kind;
}

int status_of(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ChildProcessError& e) {
    return e.code();
  } catch (...) {
    return 1;
  }
}

void print_line(const nlohmann::ordered_json& object) {
  const std::string line =
      object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void report(const std::string& input, const std::exception_ptr& error) {
  const std::string shown_input = normalize_path_text(input);
  std::string file = shown_input;
  std::exception_ptr located = error;
  std::optional<std::string> text;
  std::optional<std::string> hint;
  const std::string kind = kind_name(error);
  if (kind == "syntax" || kind == "semantic" || kind == "argument" || kind == "file") {
    // The failure carries its position but not its file: checking the program again (only on
    // this failure path) tells which file of the build it is in, and gives the text for the ends.
    try {
      const std::string source = read_source(input);
      ProgramCheck check = check_program(source, input);
      if (check.failure && kind_name(check.failure) == kind) {
        located = check.failure;
        if (!check.failure_file.empty()) file = check.failure_file;
        text = check.failure_text;
        if (kind == "semantic") {
          const std::vector<LocatedDiagnostic> found = located_diagnostics(check.failure);
          if (!found.empty()) hint = builtin_name_hint(check.program, found.front().message);
        }
      }
    } catch (...) {
      // The input itself cannot be read: the failure is about it.
    }
  }
  for (const LocatedDiagnostic& diagnostic : located_diagnostics(located, text)) {
    nlohmann::ordered_json object;
    object["file"] = file;
    object["line"] =
        diagnostic.line ? nlohmann::ordered_json(*diagnostic.line) : nlohmann::ordered_json(nullptr);
    object["column"] =
        diagnostic.column ? nlohmann::ordered_json(*diagnostic.column) : nlohmann::ordered_json(nullptr);
    if (diagnostic.end_line && diagnostic.end_column) {
      object["end_line"] = *diagnostic.end_line;
      object["end_column"] = *diagnostic.end_column;
    }
    object["severity"] = "error";
    object["kind"] = diagnostic.kind;
    object["message"] = diagnostic.message;
    if (hint) object["hint"] = *hint;
    print_line(object);
  }
}

}  // namespace

int run_reporting_json(const std::string& input, const std::function<void()>& action) {
  clear_failure_trail();
  try {
    action();
    std::fflush(stdout);
    return 0;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    std::fflush(stdout);
    try {
      report(input, error);
    } catch (...) {
      std::fputs(
          "{\"severity\":\"error\",\"kind\":\"internal\",\"message\":\"the failure could not be "
          "reported\"}\n",
          stderr);
    }
    std::fflush(stderr);
    return status_of(error);
  }
}

}  // namespace tavro::cli
