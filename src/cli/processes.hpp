// Child processes: finding a program on the search path, running it without a shell, and the
// temporary file that holds a JavaScript program while `node` runs it.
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
// The child inherits the standard streams, working directory and environment; everything printed
// so far is flushed first. Returns the child's exit status, or the negative signal number when a
// signal ended it.
int run_child(const std::string& executable, const std::vector<std::string>& arguments);

// A new, uniquely named file in the system's temporary folder holding `content`; removed when the
// object goes away (a file that is already gone is fine).
class TemporaryFile {
 public:
  TemporaryFile(std::string_view content, const std::string& suffix);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tavro::cli
