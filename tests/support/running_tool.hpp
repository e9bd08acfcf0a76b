// Driving the built `tavro` binary while it runs: its streams read as they come, signals sent to
// it, and what it leaves behind (processes, files) looked at.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/tool.hpp"

namespace tavro::testing {

// The tool started with pipes for its three streams, in `cwd`, with TMPDIR set to `temp_folder`;
// standard input stays open and empty. Killed (SIGKILL) if still running when the object goes.
class RunningTool {
 public:
  RunningTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const std::filesystem::path& temp_folder);
  ~RunningTool();
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  pid_t pid() const { return pid_; }

  // Reads the streams until standard output holds `text` (true) or ten seconds have passed
  // (false); `count` asks for that many occurrences.
  bool wait_for_output(const std::string& text, std::size_t count = 1);
  // The same for standard error.
  bool wait_for_error(const std::string& text, std::size_t count = 1);
  // Reads whatever comes within `milliseconds`.
  void read_for(int milliseconds);
  // What was read so far.
  const std::string& output() const { return out_; }
  const std::string& errors() const { return err_; }

  // Closes the reading end of standard output, as `head` does when it has what it wants.
  void close_output();

  // Waits for the tool to end; the status as ToolResult gives it (128 + N for signal N) and all
  // it wrote.
  ToolResult finish();

 private:
  bool wait_for(const std::string& stream, const std::string& text, std::size_t count);
  // Reads what the streams have within `timeout_ms`; false once both are at their end.
  bool read_some(int timeout_ms);

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, errors_ = -1;
  std::string out_, err_;
};

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> children_of(pid_t parent);
// Its children, their children and so on.
std::vector<pid_t> descendants_of(pid_t ancestor);

// True once `pid` has ended (a zombie that nobody reaps counts as ended), within five seconds.
bool ends_soon(pid_t pid);

// The names in `folder`, sorted.
std::vector<std::string> listing(const std::filesystem::path& folder);

}  // namespace tavro::testing
