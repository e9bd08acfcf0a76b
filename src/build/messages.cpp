/*
 * Formats a stored failure for the command line and for JSON output. failure_message rethrows the
 * failure and picks a prefix by its type. json_diagnostics classifies the failure through
 * located_diagnostics. For kinds that carry a position, it checks the main text again with
 * check_program to learn which file of the build holds the failure and that file's text for token
 * ends; for semantic errors it also looks up a hint about a declaration named like a built-in.
 * Each diagnostic then becomes one object through json_diagnostic.
 */
#include "build/messages.hpp"

#include "build/builtin_name_warnings.hpp"
#include "build/errors.hpp"
#include "build/program_check.hpp"
#include "frontend/syntax_errors.hpp"
#include "semantics/semantic_error.hpp"

namespace tavro::build {

namespace {

// The kind of the first diagnostic, or empty for a null failure.
std::string kind_name(const std::exception_ptr& error) {
  const std::vector<LocatedDiagnostic> diagnostics = located_diagnostics(error);
  return diagnostics.empty() ? std::string() : diagnostics.front().kind;
}

}  // namespace

std::optional<std::string> failure_message(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const semantics::TavroSemanticError& e) {
    return std::string("Semantic error: ") + e.what();
  } catch (const frontend::TavroSyntaxErrors& e) {
    return std::string("Syntax error:\n") + e.what();
  } catch (const MissingFileError& e) {
    return std::string("File error: ") + e.what();
  } catch (const InvalidValueError& e) {
    return std::string("Argument error: ") + e.what();
  } catch (...) {
    return std::nullopt;
  }
}

nlohmann::ordered_json json_diagnostic(const std::string& file, const LocatedDiagnostic& diagnostic) {
  nlohmann::ordered_json object;
  object["file"] = file;
  // A missing position is written as JSON null rather than left out, so every object has line and
  // column keys.
  object["line"] =
      diagnostic.line ? nlohmann::ordered_json(*diagnostic.line) : nlohmann::ordered_json(nullptr);
  object["column"] =
      diagnostic.column ? nlohmann::ordered_json(*diagnostic.column) : nlohmann::ordered_json(nullptr);
  // The end keys are written only when both are known.
  if (diagnostic.end_line && diagnostic.end_column) {
    object["end_line"] = *diagnostic.end_line;
    object["end_column"] = *diagnostic.end_column;
  }
  object["severity"] = "error";
  object["kind"] = diagnostic.kind;
  object["message"] = diagnostic.message;
  return object;
}

std::vector<nlohmann::ordered_json> json_diagnostics(const std::exception_ptr& failure,
                                                     const std::string& shown_file,
                                                     const std::optional<std::string>& text,
                                                     const std::optional<std::string>& path,
                                                     const SourceSet& sources) {
  std::string file = shown_file;
  std::exception_ptr located = failure;
  std::optional<std::string> located_text;
  std::optional<std::string> hint;
  const std::string kind = kind_name(failure);
  // Only positioned kinds are checked again, and only when the main text could be read; otherwise
  // the failure is reported under shown_file with no ends.
  if (text && (kind == "syntax" || kind == "semantic" || kind == "argument" || kind == "file")) {
    // The failure carries its position but not its file: checking the program again (only on
    // this failure path) tells which file of the build it is in, and gives the text for the ends.
    ProgramCheck check = check_program(*text, path, sources);
    // The recheck is used only when it fails with the same kind; otherwise the original failure
    // stays, reported against the main file.
    if (check.failure && kind_name(check.failure) == kind) {
      located = check.failure;
      // An empty failure_file means the main file, so shown_file is kept.
      if (!check.failure_file.empty()) file = check.failure_file;
      located_text = check.failure_text;
      if (kind == "semantic") {
        const std::vector<LocatedDiagnostic> found = located_diagnostics(check.failure);
        // The hint comes from the first diagnostic's bare message, looked up in the rechecked
        // program.
        if (!found.empty()) hint = builtin_name_hint(check.program, found.front().message);
      }
    }
  }
  std::vector<nlohmann::ordered_json> objects;
  for (const LocatedDiagnostic& diagnostic : located_diagnostics(located, located_text)) {
    objects.push_back(json_diagnostic(file, diagnostic));
    // Every diagnostic of the failure carries the same hint.
    if (hint) objects.back()["hint"] = *hint;
  }
  return objects;
}

}  // namespace tavro::build
