// Runs generated Python text with the machine's python3.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/tool.hpp"

namespace tavro::testing {

// The full path of an executable found on the search path (the bare name when none is found).
inline std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path == nullptr ? "" : path;
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::filesystem::path candidate = std::filesystem::path(std::string(dirs.substr(0, colon))) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return name;
}

inline ToolResult run_python_text(const std::string& text, const std::string& stdin_text = "") {
  TempDir dir;
  const auto path = dir.write("program.py", text);
  RunOptions options;
  options.stdin_text = stdin_text;
  return run_process(find_on_path("python3"), {path.string()}, options);
}

}  // namespace tavro::testing
