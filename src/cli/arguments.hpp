// The command line: two commands, `compile` and `run`, each with the positional input and the
// options --out, --show-python, --save, --debug, --target, --message-format and --source-map (and
// --quiet for `run`, and --watch), in any order after the command; `lsp`, which takes no arguments;
// `fmt`, which takes files (or `-`) and --check; --help and --version at the top level.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavro::cli {

struct ParsedArguments {
  std::string command;  // "compile", "run", "lsp" or "fmt"
  std::string input;    // as typed
  std::optional<std::string> out;
  bool show_python = false;
  bool save = false;
  bool debug = false;
  bool quiet = false;  // run: no execution heading
  std::string target = "python";  // "python", "javascript" or "js"
  bool json_messages = false;     // --message-format json: diagnostics as JSON lines
  bool source_map = false;        // with --save: the map or location table goes with the program
  bool watch = false;             // build (and run) again whenever a source file changes
  std::vector<std::string> files;  // fmt: the files to format, as typed ("-": standard input)
  bool check = false;              // fmt --check: change nothing, list what would change
};

struct ArgumentOutcome {
  enum class Kind {
    kParsed,      // `arguments` holds the request
    kHelp,        // help or version: print `text` on standard output, status 0
    kUsageError,  // print `text` on standard error, status 2
  };
  Kind kind = Kind::kParsed;
  ParsedArguments arguments;
  std::string text;  // ends with a line feed
};

// `args` are the arguments after the program name; `program` names the tool in usage lines.
// Reads no file.
ArgumentOutcome parse_arguments(const std::vector<std::string>& args, const std::string& program);

}  // namespace tavro::cli
