// `--message-format json`: each diagnostic of a failure as one JSON object per line on standard
// error, for tools. Statuses stay those of the text messages.
#pragma once

#include <functional>
#include <string>

namespace tavro::cli {

// Runs `action` (a command on the file `input`) like run_guarded, but reports a failure as JSON
// lines: {"file", "line", "column", ["end_line", "end_column",] "severity", "kind", "message"}.
int run_reporting_json(const std::string& input, const std::function<void()>& action);

}  // namespace tavro::cli
