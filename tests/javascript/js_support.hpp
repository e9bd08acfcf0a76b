// Helpers of the JavaScript generator's tests: building JavaScript from Tavro text and running it
// under the real `node`.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "cli/pipeline.hpp"
#include "support/tool.hpp"

namespace tavro::testing {

// The absolute path of `node`, looked up on PATH as the tool itself does; empty when absent.
inline std::string node_path() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / "node";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// The JavaScript text of a Tavro program, through the whole pipeline.
inline std::string build_js(const std::string& source) {
  return cli::build_code(source, std::nullopt, "javascript");
}

// Runs JavaScript text under node from a temporary file.
inline ToolResult run_node(const std::string& js, const std::string& stdin_text = "",
                           const std::vector<std::string>& node_args = {}) {
  TempDir dir;
  const auto file = dir.write("program.js", js);
  std::vector<std::string> args = node_args;
  args.push_back(file.string());
  RunOptions options;
  options.stdin_text = stdin_text;
  return run_process(node_path(), args, options);
}

}  // namespace tavro::testing
