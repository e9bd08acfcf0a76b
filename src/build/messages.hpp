// A failed build told as the command line tells it, for both drivers: the message with its prefix
// ("Syntax error:", "Semantic error:", "File error:", "Argument error:") and its exit status, or
// the diagnostics of `--message-format json`.
#pragma once

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build/located_diagnostics.hpp"
#include "build/sources.hpp"

namespace tavro::build {

// The message for a failure of a kind users know, without a final line end; nothing for any other
// failure (which the command line reports in detail).
std::optional<std::string> failure_message(const std::exception_ptr& failure);

// The diagnostics of `failure` as `--message-format json` prints them, one object each: {"file",
// "line", "column", ["end_line", "end_column",] "severity", "kind", "message", ["hint"]}. `shown_file` names
// the main file; the main file's `text` (none when it could not be read) and `path` let the
// program be checked again, which tells the file of a failure in an imported file and the ends of
// the positions.
std::vector<nlohmann::ordered_json> json_diagnostics(const std::exception_ptr& failure,
                                                     const std::string& shown_file,
                                                     const std::optional<std::string>& text,
                                                     const std::optional<std::string>& path,
                                                     const SourceSet& sources);

// One diagnostic as such an object.
nlohmann::ordered_json json_diagnostic(const std::string& file, const LocatedDiagnostic& diagnostic);

}  // namespace tavro::build
