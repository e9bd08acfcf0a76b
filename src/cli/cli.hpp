// The command line: parses the arguments, dispatches to compile_file or run_file, and turns every
// failure into one message on standard error and an exit status.
#pragma once

#include <exception>
#include <functional>

namespace tavro::cli {

int cli(int argc, char** argv);

// Runs `action` inside the failure handling of the command line: 0 when it returns; otherwise the
// failure's message (or, with `debug` and for unhandled kinds, the detailed report) on standard
// error and its status.
int run_guarded(bool debug, const std::function<void()>& action);

// Prints the message or detailed report of `error` on standard error and returns its status.
int report_failure(const std::exception_ptr& error, bool debug);

}  // namespace tavro::cli
