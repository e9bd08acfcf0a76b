/*
 * Runs a command and, if it throws, writes the failure to standard error as JSON lines. A
 * ChildProcessError becomes one runtime diagnostic; anything else goes, with the source text when
 * it is readable, to the build's JSON diagnostics. The status is the child's code for a
 * ChildProcessError and 1 otherwise.
 */
#include "cli/json_diagnostics.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "build/messages.hpp"
#include "build/paths.hpp"
#include "cli/disk_sources.hpp"
#include "cli/source_files.hpp"

namespace tavro::cli {

namespace {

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
  try {
    std::rethrow_exception(error);
  } catch (const ChildProcessError& e) {
    // The program's run, which only the command line knows.
    print_line(build::json_diagnostic(
        shown_input, build::LocatedDiagnostic{"runtime", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              e.what()}));
    return;
  } catch (...) {
  }
  std::optional<std::string> text;
  try {
    text = read_source(input);
  } catch (...) {
    // The input itself cannot be read: the failure is about it.
  }
  for (const nlohmann::ordered_json& object :
       build::json_diagnostics(error, shown_input, text, input, DiskSources())) {
    print_line(object);
  }
}

}  // namespace

int run_reporting_json(const std::string& input, const std::function<void()>& action) {
  // Clearing first keeps stages from an earlier run out of this failure's trail.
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
      // If reporting itself throws, one fixed JSON line still tells the tool that something
      // failed.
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
