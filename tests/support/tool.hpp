// Helpers for tests that drive the built `tavro` binary as a user would.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavro::testing {

struct ToolResult {
  int status = -1;  // exit status, or 128 + signal number when the process was killed
  std::string out;
  std::string err;
};

struct RunOptions {
  std::filesystem::path cwd;                      // default: the current directory
  std::string stdin_text;                         // fed to the child's standard input
  std::map<std::string, std::string> env_set;     // variables to set (or replace)
  std::vector<std::string> env_unset;             // variables to remove
};

// Runs `program` with `args` (no shell), capturing standard output and standard error.
ToolResult run_process(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options = {});

// Runs the built `tavro` binary.
ToolResult run_tavro(const std::vector<std::string>& args, const RunOptions& options = {});

// A fresh temporary directory, removed with everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to `relative` (parent folders created) and returns the full path.
  std::filesystem::path write(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

// Absolute path of a file in the source tree (for fixtures under tests/ and examples/).
std::filesystem::path source_path(const std::string& relative);

}  // namespace tavro::testing
