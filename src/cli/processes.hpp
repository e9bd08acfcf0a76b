// Child processes: finding a program on the search path, running it without a shell so that it
// ends with the tool, and the unnamed temporary file that holds a JavaScript program while `node`
// runs it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::cli {

// The first executable regular file named `name` in the directories of PATH (an empty entry means
// the working directory), or nothing. With PATH unset there is no search path and nothing is found.
std::optional<std::string> find_executable(std::string_view name);

// Runs `executable` with `arguments` (arguments[0] is the name the child sees) and waits for it.
// The child inherits the standard streams, working directory and environment, and also the
// descriptor `shared_fd` when it is not -1 (at the same number); everything printed so far is
// flushed first. While the child runs, SIGINT, SIGTERM, SIGHUP and SIGQUIT sent to the tool are
// passed on to it, and should the tool die without doing so (SIGKILL), the system kills the child.
// Returns the child's exit status, or the negative signal number when a signal ended it.
int run_child(const std::string& executable, const std::vector<std::string>& arguments, int shared_fd = -1);

// A JavaScript program held in a temporary file that has no name on disk: nothing is left behind
// however the tool ends, even when it is killed outright. The child reaches the text through
// path(), which names the inherited descriptor (see run_child's `shared_fd`).
class UnnamedProgramFile {
 public:
  explicit UnnamedProgramFile(std::string_view content);
  ~UnnamedProgramFile();
  UnnamedProgramFile(const UnnamedProgramFile&) = delete;
  UnnamedProgramFile& operator=(const UnnamedProgramFile&) = delete;
  int descriptor() const { return fd_; }
  // "/proc/self/fd/N": valid in a child that inherited the descriptor under the same number.
  std::string path() const;

 private:
  int fd_ = -1;
};

}  // namespace tavro::cli
