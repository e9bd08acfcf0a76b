/*
 * Turns a caught failure into the detailed report. describe rethrows the exception_ptr, takes the
 * kind from the first catch clause that matches, and copies the Python traceback and Tavro report
 * when the exception also carries them. detailed_report then writes the Tavro report, the kind and
 * message, the stages the build recorded, and the traceback last.
 */
#include "cli/failure_report.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "cli/errors.hpp"
#include "codegen/transpile_error.hpp"
#include "frontend/syntax_errors.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::cli {

namespace {

// When demangling fails (non-zero status or null result), the mangled name is kept; the unique_ptr
// with std::free releases the buffer that __cxa_demangle allocates.
std::string demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

struct Described {
  std::string kind;
  std::string text;
  std::string python_traceback;
  std::string tavro_report;
};

// What users call the failure, followed by the C++ type that carried it.
Described describe(const std::exception_ptr& error) {
  Described result;
  // The dynamic_cast finds the traceback whatever the kind, because the Python errors inherit both
  // a reported kind and PythonTracebackCarrier; a PythonValueError, for example, gets the kind
  // "invalid value (tavro::cli::PythonValueError)".
  auto fill = [&](const std::exception& e, const char* kind) {
    result.kind = std::string(kind) + " (" + demangle(typeid(e).name()) + ")";
    result.text = e.what();
    if (const auto* carrier = dynamic_cast<const PythonTracebackCarrier*>(&e)) {
      result.python_traceback = carrier->python_traceback();
      result.tavro_report = carrier->tavro_report();
    }
  };
  // The order of the clauses matters: PythonValueError and PythonFileNotFoundError derive from
  // InvalidValueError and MissingFileError and are caught there, and std::exception must stay
  // after every specific kind.
  try {
    std::rethrow_exception(error);
  } catch (const frontend::TavroSyntaxErrors& e) {
    fill(e, "syntax errors");
  } catch (const semantics::TavroSemanticError& e) {
    fill(e, "semantic error");
  } catch (const MissingFileError& e) {
    fill(e, "missing file");
  } catch (const InvalidValueError& e) {
    fill(e, "invalid value");
  } catch (const ChildProcessError& e) {
    fill(e, "child process failed");
  } catch (const codegen::TranspileError& e) {
    fill(e, "code generation error");
  } catch (const FileAccessError& e) {
    fill(e, "file access error");
  } catch (const PythonInterrupted& e) {
    fill(e, "interrupted");
  } catch (const PythonFailure& e) {
    fill(e, "error in the Python program");
  } catch (const std::exception& e) {
    fill(e, "internal error");
  } catch (...) {
    result.kind = "internal error (an exception of unknown type)";
    result.text = "(no text)";
  }
  return result;
}

}  // namespace

std::string detailed_report(const std::exception_ptr& error) {
  const Described failure = describe(error);
  // The program's own error at its Tavro position comes first.
  std::string report = failure.tavro_report;
  report += "=== Failure report ===\nKind: " + failure.kind + "\nMessage: " + failure.text + "\n";
  report += "Stages (outermost first):\n";
  const auto& stages = build::failure_trail();
  if (stages.empty()) report += "  (none recorded)\n";
  // The trail is walked from its end, so the stage recorded last is printed first under the
  // outermost-first heading.
  for (auto it = stages.rbegin(); it != stages.rend(); ++it) report += "  " + *it + "\n";
  if (!failure.python_traceback.empty()) {
    report += "Python traceback:\n" + failure.python_traceback;
    // Adds the final line feed the report promises when the traceback lacks one.
    if (report.back() != '\n') report += '\n';
  }
  return report;
}

}  // namespace tavro::cli
