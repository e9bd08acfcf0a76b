#include "cli/cli.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "build/messages.hpp"
#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "cli/format_files.hpp"
#include "cli/json_diagnostics.hpp"
#include "cli/lsp/server.hpp"
#include "cli/watch.hpp"
#include "frontend/syntax_errors.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::cli {

namespace {

void print_error(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The line for one of the handled kinds and its status, or nothing for any other failure.
bool handled_message(const std::exception_ptr& error, std::string& line, int& status) {
  status = 1;
  // A failure of the build is told as the build tells it.
  if (std::optional<std::string> message = build::failure_message(error)) {
    line = std::move(*message);
    return true;
  }
  try {
    std::rethrow_exception(error);
  } catch (const ChildProcessError& e) {
    line = "Runtime error: process exited with code " + std::to_string(e.code());
    status = e.code();
  } catch (const PythonInterrupted& e) {
    line = std::string("Interrupted: ") + e.what();
  } catch (const PythonFailure& e) {
    // An error the program raised, told at its Tavro position. Without one (a text the interpreter
    // rejected, an interpreter that did not start) it is the tool's own failure: the detailed report.
    if (e.tavro_report().empty()) return false;
    line = e.tavro_report();
    while (!line.empty() && line.back() == '\n') line.pop_back();
  } catch (...) {
    return false;
  }
  return true;
}

std::string program_name(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "tavro";
  std::string name = argv[0];
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int report_failure(const std::exception_ptr& error, bool debug) {
  // Whatever the program or the tool printed comes before the report, also when both streams go
  // to one file.
  std::fflush(stdout);
  try {
    std::string line;
    int status = 1;
    const bool handled = handled_message(error, line, status);
    if (handled && !debug) {
      print_error(line + "\n");
    } else {
      print_error(detailed_report(error));
    }
    return status;
  } catch (...) {
    print_error("Internal error: the failure could not be reported\n");
    return 1;
  }
}

int run_guarded(bool debug, const std::function<void()>& action) {
  clear_failure_trail();
  try {
    action();
    std::fflush(stdout);
    return 0;
  } catch (...) {
    return report_failure(std::current_exception(), debug);
  }
}

int cli(int argc, char** argv) {
  bool debug = false;
  try {
    const std::string program = program_name(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    ArgumentOutcome outcome = parse_arguments(args, program);
    switch (outcome.kind) {
      case ArgumentOutcome::Kind::kHelp:
        std::fwrite(outcome.text.data(), 1, outcome.text.size(), stdout);
        std::fflush(stdout);
        return 0;
      case ArgumentOutcome::Kind::kUsageError:
        print_error(outcome.text);
        return 2;
      case ArgumentOutcome::Kind::kParsed:
        break;
    }
    const ParsedArguments& request = outcome.arguments;
    debug = request.debug;
    if (request.command == "lsp") return lsp::serve(0, 1);
    if (request.command == "fmt") return format_files(request.files, request.check);
    const auto action = [&] {
      Stage stage("command '" + request.command + "'");
      if (request.command == "compile") {
        compile_file(request.input, request.out, request.show_python, request.save, request.target,
                     request.source_map);
      } else {
        run_file(request.input, request.out, request.show_python, request.save, request.target,
                 request.quiet, request.source_map);
      }
    };
    const auto guarded = [&](const std::function<void()>& step) {
      return request.json_messages ? run_reporting_json(request.input, step) : run_guarded(debug, step);
    };
    if (request.watch) return watch_command(request.input, action, guarded);
    return guarded(action);
  } catch (...) {
    // Only reading the command line can get here (for instance out of memory).
    return report_failure(std::current_exception(), debug);
  }
}

}  // namespace tavro::cli
