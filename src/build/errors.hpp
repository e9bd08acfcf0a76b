// The failure kinds of a build that users see with their own prefix, besides the syntax report and
// the semantic error (which belong to the front end and the analyzer). Both drivers report them the
// same way (build/messages.hpp).
#pragma once

#include <stdexcept>
#include <string>

namespace tavro::build {

// A missing file or program, a source that is not a regular file or is too large, an output that
// would replace one of the build's own sources: "File error: {message}".
class MissingFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source path that names something other than a regular file (a folder, a device, a named pipe)
// or a file over the size limit. `problem` and `detail` are kept apart so that an import can
// report it at its own position, naming the import as written.
class SourceFileError : public MissingFileError {
 public:
  SourceFileError(std::string problem, const std::string& path, std::string detail)
      : MissingFileError(problem + ": " + path + " (" + detail + ")"),
        problem_(std::move(problem)),
        detail_(std::move(detail)) {}
  const std::string& problem() const { return problem_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string problem_;
  std::string detail_;
};

// A value the tool cannot accept (target name, undecodable bytes, empty import path):
// "Argument error: {message}".
class InvalidValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A SourceFileError met through an import, reported at the import's position:
// "Line {line}, column {column}: {message}", as the other import errors.
class ImportFileError : public MissingFileError {
 public:
  ImportFileError(const std::string& message, int line, int column)
      : MissingFileError("Line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message),
        message_(message),
        line_(line),
        column_(column) {}
  const std::string& message() const { return message_; }
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  std::string message_;
  int line_;
  int column_;
};

// A path that exists but cannot be read or written (a folder, no permission, a parent that is a
// file), or a temporary file that cannot be made. Not one of the handled kinds: the command line
// ends with status 1 and the detailed report.
class FileAccessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavro::build
