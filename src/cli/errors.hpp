// The failure kinds that the command line reports with their own prefix (besides the syntax report
// and the semantic error, which belong to the front end and the analyzer), and the failures it
// reports only in detail.
#pragma once

#include <stdexcept>
#include <string>

namespace tavro::cli {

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

// A child process that ended with a non-zero status (the negative signal number for a signal).
class ChildProcessError : public std::runtime_error {
 public:
  explicit ChildProcessError(int code)
      : std::runtime_error("process exited with code " + std::to_string(code)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// A path that exists but cannot be read or written (a folder, no permission, a parent that is a
// file), or a temporary file that cannot be made. Not one of the handled kinds: the command line
// ends with status 1 and the detailed report.
class FileAccessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Carries the Python traceback of an error raised by a generated program that ran inside the
// tool, for the detailed report.
class PythonTracebackCarrier {
 public:
  explicit PythonTracebackCarrier(std::string traceback) : traceback_(std::move(traceback)) {}
  virtual ~PythonTracebackCarrier() = default;
  const std::string& python_traceback() const { return traceback_; }
  // The same failure told in terms of the Tavro program (python_failure_report.hpp), added by the
  // run command, which knows where the generated lines came from; empty when unknown.
  const std::string& tavro_report() const { return tavro_report_; }
  void set_tavro_report(std::string report) { tavro_report_ = std::move(report); }

 private:
  std::string traceback_;
  std::string tavro_report_;
};

// A ValueError (or subclass) that escaped the program: reported as an invalid value.
class PythonValueError final : public InvalidValueError, public PythonTracebackCarrier {
 public:
  PythonValueError(const std::string& message, std::string traceback)
      : InvalidValueError(message), PythonTracebackCarrier(std::move(traceback)) {}
};

// A FileNotFoundError that escaped the program: reported as a missing file.
class PythonFileNotFoundError final : public MissingFileError, public PythonTracebackCarrier {
 public:
  PythonFileNotFoundError(const std::string& message, std::string traceback)
      : MissingFileError(message), PythonTracebackCarrier(std::move(traceback)) {}
};

// The program running inside the tool was stopped by SIGINT (Ctrl-C): one short line, the
// traceback only in the detailed report.
class PythonInterrupted final : public std::runtime_error, public PythonTracebackCarrier {
 public:
  explicit PythonInterrupted(std::string traceback)
      : std::runtime_error("the program was stopped by SIGINT (Ctrl-C)"),
        PythonTracebackCarrier(std::move(traceback)) {}
};

// Any other Python error: the interpreter rejected the text, or the program raised something else.
// The message is "{exception type}: {text}".
class PythonFailure final : public std::runtime_error, public PythonTracebackCarrier {
 public:
  PythonFailure(const std::string& message, std::string traceback)
      : std::runtime_error(message), PythonTracebackCarrier(std::move(traceback)) {}
};

}  // namespace tavro::cli
