// The failure kinds that the command line reports with their own prefix (besides the syntax report
// and the semantic error, which belong to the front end and the analyzer).
#pragma once

#include <stdexcept>
#include <string>

namespace tavro::cli {

// A missing file or program: "File error: {message}".
class MissingFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value the tool cannot accept (target name, undecodable bytes, empty import path):
// "Argument error: {message}".
class InvalidValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A child process that ended with a non-zero status (the negative signal number for a signal).
class ChildProcessError : public std::runtime_error {
 public:
  explicit ChildProcessError(int code)
      : std::runtime_error("process exited with code " + std::to_string(code)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace tavro::cli
