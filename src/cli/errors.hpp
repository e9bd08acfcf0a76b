// The failure kinds of running programs and writing files that the command line reports with
// their own prefix, and the failures it reports only in detail.
#pragma once

#include <stdexcept>
#include <string>

#include "build/errors.hpp"

namespace tavro::cli {

// The failures a build itself raises (a missing or unreadable source, a value it cannot accept)
// belong to the build: build/errors.hpp.
using build::ImportFileError;
using build::FileAccessError;
using build::InvalidValueError;
using build::MissingFileError;
using build::SourceFileError;

// A child process that ended with a non-zero status (the negative signal number for a signal).
class ChildProcessError : public std::runtime_error {
 public:
  explicit ChildProcessError(int code)
      : std::runtime_error("process exited with code " + std::to_string(code)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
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
