// Drives the run paths of the tool with generated program text, without the front end: the test
// executable re-runs itself with the request in its environment, and a start-up hook in
// execute_entry.cpp hands it to the same failure handling the `run` command uses.
#pragma once

#include <optional>
#include <string>

#include "support/tool.hpp"

namespace tavro::testing {

struct ExecuteRequest {
  std::string target = "python";  // "python" or "javascript"
  std::string code;                // the generated program text
  std::string input = "prog.tavro";
  bool save = false;
  std::optional<std::string> out;
  bool debug = false;
};

// Prints "before\n" on standard output, then runs the program as `run` would after its
// "=== Execution ===" heading, and exits with the status the command line would give.
ToolResult run_execute_entry(const ExecuteRequest& request, RunOptions options = {});

}  // namespace tavro::testing
