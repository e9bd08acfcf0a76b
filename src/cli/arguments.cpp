/*
 * Parses the command-line words into an ArgumentOutcome. parse_arguments scans the words before
 * the command, answering -h, --help and --version (or their prefixes) at once and saving other
 * options as extras; it then hands the rest to parse_lsp, parse_fmt or parse_command. The kOptions
 * table drives both option matching and the help text, filtered per command by takes_option. Each
 * parser returns a help text, a usage error built by usage_error, or the parsed request, and
 * reports unrecognised words only after all words are read.
 */
#include "cli/arguments.hpp"

#include <array>
#include <string_view>

namespace tavro::cli {

namespace {

constexpr std::string_view kDescription = "Tavro to Python transpiler CLI";
// These choice strings appear only in usage and help text; the accepted values are checked
// separately in parse_command.
constexpr std::string_view kTargetChoices = "{python,javascript,js}";
constexpr std::string_view kMessageFormatChoices = "{human,json}";
// The project's version, from the build.
constexpr std::string_view kVersion = TAVRO_VERSION;

// An option that only `run` takes has no compile_help.
struct OptionSpec {
  std::string_view name;
  // Decides whether parse_command reads a value after the name or rejects an inline "=value".
  bool takes_value;
  std::string_view compile_help;
  std::string_view run_help;
};

// The long options of the commands, in the order their help lists them.
constexpr std::array<OptionSpec, 10> kOptions{{
    {"--help", false, "show this help message and exit", "show this help message and exit"},
    {"--out", true, "Path to the output .py file", "Path to the output .py file"},
    {"--show-python", false, "Print the generated Python code to the console",
     "Print the generated Python code to the console"},
    {"--save", false, "Create the output .py file", "Create the output .py file"},
    {"--debug", false, "Show full Python traceback when an error occurs",
     "Show full Python traceback when an error occurs"},
    {"--target", true, "Output target language (default: python)",
     "Execution target language (default: python)"},
    {"--message-format", true, "Diagnostics as text or as one JSON object per line (default: human)",
     "Diagnostics as text or as one JSON object per line (default: human)"},
    {"--quiet", false, "", "Leave out the '=== Execution ===' heading"},
    {"--source-map", false, "With --save, also save where each line came from (a map or a prologue)",
     "With --save, also save where each line came from (a map or a prologue)"},
    {"--watch", false, "Compile again whenever the file or a file it imports changes, until Ctrl-C",
     "Run again whenever the file or a file it imports changes, until Ctrl-C"},
}};

bool takes_option(std::string_view command, const OptionSpec& option) {
  // run takes every option; compile takes those with compile help, which leaves out only --quiet.
  return command == "run" || !option.compile_help.empty();
}

std::string_view command_help(std::string_view command) {
  if (command == "lsp") return "Serve the Language Server Protocol on standard input and output";
  if (command == "fmt") return "Rewrite Tavro files in their canonical layout";
  // Any word other than lsp, fmt and compile gets the run text; only the four command words reach
  // here.
  return command == "compile" ? "Compile a Tavro file to Python" : "Compile and run a Tavro file";
}

std::string top_usage(const std::string& program) {
  return "usage: " + program + " [-h] [--version] {compile,run,lsp,fmt} ...\n";
}

std::string command_usage(const std::string& program, std::string_view command) {
  if (command == "lsp") return "usage: " + program + " lsp [-h]\n";
  if (command == "fmt") return "usage: " + program + " fmt [-h] [--check] file [file ...]\n";
  return "usage: " + program + " " + std::string(command) +
         " [-h] [--out OUT] [--show-python] [--save] [--debug] [--target " + std::string(kTargetChoices) +
         "] [--message-format " + std::string(kMessageFormatChoices) + "]" + (command == "run" ? " [--quiet]" : "") +
         " [--source-map] [--watch] input\n";
}

std::string top_help(const std::string& program) {
  return top_usage(program) + "\n" + std::string(kDescription) +
         "\n\n"
         "positional arguments:\n"
         "  {compile,run,lsp,fmt}\n"
         "    compile     " + std::string(command_help("compile")) + "\n"
         "    run         " + std::string(command_help("run")) + "\n"
         "    lsp         " + std::string(command_help("lsp")) + "\n"
         "    fmt         " + std::string(command_help("fmt")) + "\n"
         "\n"
         "options:\n"
         "  -h, --help    show this help message and exit\n"
         "  --version     show the program's version number and exit\n";
}

std::string help_row(std::string left, std::string_view help) {
  constexpr std::size_t kColumn = 24;
  std::string row = "  " + left;
  // A row whose left column leaves fewer than two spaces before column 24 puts its help on the
  // next line. "  --target {python,javascript,js}" is 33 characters, so its help starts a new line
  // indented 24 spaces, while "  --out OUT" (11) is padded to 24.
  if (row.size() + 2 > kColumn) return row + "\n" + std::string(kColumn, ' ') + std::string(help) + "\n";
  row.resize(kColumn, ' ');
  return row + std::string(help) + "\n";
}

std::string command_full_help(const std::string& program, std::string_view command) {
  std::string text = command_usage(program, command) + "\n" + std::string(command_help(command)) +
                     "\n\npositional arguments:\n" + help_row("input", "Path to the .tavro file") +
                     "\noptions:\n";
  // Rows follow kOptions order, skip options the command does not take, and get the same
  // metavariables the usage line shows.
  for (const auto& option : kOptions) {
    if (!takes_option(command, option)) continue;
    std::string left = std::string(option.name);
    if (option.name == "--help") left = "-h, --help";
    if (option.name == "--out") left += " OUT";
    if (option.name == "--target") left += " " + std::string(kTargetChoices);
    if (option.name == "--message-format") left += " " + std::string(kMessageFormatChoices);
    // compile shows compile_help and run shows run_help, as in the output versus execution wording
    // for --target.
    text += help_row(left, command == "compile" ? option.compile_help : option.run_help);
  }
  return text;
}

ArgumentOutcome usage_error(const std::string& usage, const std::string& program, const std::string& problem) {
  ArgumentOutcome outcome;
  outcome.kind = ArgumentOutcome::Kind::kUsageError;
  // The text repeats the usage and then the given program name, so each caller decides whether the
  // error names the command too.
  outcome.text = usage + program + ": error: " + problem + "\n";
  return outcome;
}

ArgumentOutcome help(std::string text) {
  ArgumentOutcome outcome;
  outcome.kind = ArgumentOutcome::Kind::kHelp;
  outcome.text = std::move(text);
  return outcome;
}

// A lone "-" is not an option, so it counts as a positional word: fmt's standard input, or an
// input or a value.
bool looks_like_option(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

// The option named exactly, or the only one that `name` is a prefix of; `ambiguous` lists all the
// candidates when there are several.
const OptionSpec* match_option(std::string_view command, std::string_view name, std::string& ambiguous) {
  // An exact name wins at once, even when it also prefixes another option; otherwise prefixes
  // count. For run, "--s" matches --show-python, --save and --source-map and is ambiguous, and
  // "--sa" is --save. Under compile, "--q" matches nothing because --quiet is skipped.
  const OptionSpec* found = nullptr;
  std::string candidates;
  int count = 0;
  for (const auto& option : kOptions) {
    if (!takes_option(command, option)) continue;
    if (option.name == name) return &option;
    if (option.name.substr(0, name.size()) == name) {
      found = &option;
      candidates += (count++ ? ", " : "") + std::string(option.name);
    }
  }
  if (count > 1) {
    ambiguous = candidates;
    return nullptr;
  }
  return found;
}

std::string join(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : " ") + item;
  return text;
}

// Parses what follows the command word. Unrecognised arguments are reported only after the rest
// was read, so a later -h still shows the help.
ArgumentOutcome parse_command(const std::string& command, const std::vector<std::string>& args, std::size_t first,
                              const std::string& program, std::vector<std::string> extras) {
  // Most errors name "program command"; the --out check below names the program alone.
  const std::string prog = program + " " + command;
  const std::string usage = command_usage(program, command);
  ArgumentOutcome outcome;
  ParsedArguments& parsed = outcome.arguments;
  parsed.command = command;
  bool have_input = false;
  bool only_positionals = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Each positional after the first, and every word after "--", joins extras, which may already
    // hold options seen before the command word.
    if (only_positionals || !looks_like_option(arg)) {
      if (have_input) {
        extras.push_back(arg);
      } else {
        parsed.input = arg;
        have_input = true;
      }
      continue;
    }
    if (arg == "--") {
      only_positionals = true;
      continue;
    }
    if (arg == "-h") return help(command_full_help(program, command));
    // Single-dash words other than -h, such as -o, are not recognised and wait in extras.
    if (arg.compare(0, 2, "--") != 0) {
      extras.push_back(arg);
      continue;
    }
    // "--out=a.py" splits into the name "--out" and the inline value "a.py"; "--out=" gives an
    // empty inline value that still counts as given.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> inline_value;
    if (equals != std::string::npos) inline_value = arg.substr(equals + 1);
    std::string ambiguous;
    const OptionSpec* option = match_option(command, name, ambiguous);
    // An ambiguous prefix stops parsing at once, unlike an unknown option, which waits in extras.
    if (!ambiguous.empty()) {
      return usage_error(usage, prog, "ambiguous option: " + name + " could match " + ambiguous);
    }
    if (option == nullptr) {
      extras.push_back(arg);
      continue;
    }
    const std::string shown = option->name == "--help" ? "-h/--help" : std::string(option->name);
    // Flags accept no inline value, so "--save=1" is an error; repeating a flag just sets it
    // again.
    if (!option->takes_value) {
      if (inline_value) {
        return usage_error(usage, prog, "argument " + shown + ": ignored explicit argument '" + *inline_value + "'");
      }
      if (option->name == "--help") return help(command_full_help(program, command));
      if (option->name == "--show-python") parsed.show_python = true;
      if (option->name == "--save") parsed.save = true;
      if (option->name == "--debug") parsed.debug = true;
      if (option->name == "--quiet") parsed.quiet = true;
      if (option->name == "--source-map") parsed.source_map = true;
      if (option->name == "--watch") parsed.watch = true;
      continue;
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size() && !looks_like_option(args[i + 1])) {
      value = args[++i];
    } else {
      return usage_error(usage, prog, "argument " + shown + ": expected one argument");
    }
    // Only --out, --message-format and --target take values, so the last branch is --target; a
    // later occurrence overrides an earlier one.
    if (option->name == "--out") {
      parsed.out = value;
    } else if (option->name == "--message-format") {
      if (value != "human" && value != "json") {
        return usage_error(usage, prog,
                           "argument --message-format: invalid choice: '" + value + "' (choose from 'human', 'json')");
      }
      parsed.json_messages = value == "json";
    } else {
      if (value != "python" && value != "javascript" && value != "js") {
        return usage_error(usage, prog,
                           "argument --target: invalid choice: '" + value +
                               "' (choose from 'python', 'javascript', 'js')");
      }
      parsed.target = value;
    }
  }
  // These checks run in order: a missing input is reported before unrecognised words, and those
  // before --out without --save.
  if (!have_input) return usage_error(usage, prog, "the following arguments are required: input");
  if (!extras.empty()) return usage_error(usage, prog, "unrecognized arguments: " + join(extras));
  if (parsed.out && !parsed.out->empty() && !parsed.save) {
    return usage_error(usage, program, "You can only use --out together with --save.");
  }
  // An empty --out counts as absent and needs no --save, so "--out=" alone passes and leaves out
  // unset.
  if (parsed.out && parsed.out->empty()) parsed.out.reset();
  return outcome;
}

// `lsp` takes no arguments but the help.
ArgumentOutcome parse_lsp(const std::vector<std::string>& args, std::size_t first, const std::string& program,
                          std::vector<std::string> extras) {
  const std::string usage = command_usage(program, "lsp");
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string name = arg.substr(0, arg.find('='));
    // Help comes only from -h or from a prefix of --help at least three characters long with no
    // "=". "--he" shows it, while "--help=x" and "--" go to extras as unrecognised.
    if (arg == "-h" || (name.size() > 2 && name == arg && std::string_view("--help").substr(0, name.size()) == name)) {
      return help(usage + "\n" + std::string(command_help("lsp")) + "\n\noptions:\n" +
                  help_row("-h, --help", "show this help message and exit"));
    }
    extras.push_back(arg);
  }
  if (!extras.empty()) return usage_error(usage, program + " lsp", "unrecognized arguments: " + join(extras));
  ArgumentOutcome outcome;
  outcome.arguments.command = "lsp";
  return outcome;
}

// `fmt` takes files (`-` for standard input) and --check, which may be shortened to any prefix.
ArgumentOutcome parse_fmt(const std::vector<std::string>& args, std::size_t first, const std::string& program,
                          std::vector<std::string> extras) {
  const std::string usage = command_usage(program, "fmt");
  ArgumentOutcome outcome;
  outcome.arguments.command = "fmt";
  bool only_files = false;
  // Requiring more than two characters keeps a bare "--" from matching; "--c" already means
  // --check and "--h" means help.
  auto is_prefix = [](std::string_view name, std::string_view option) {
    return name.size() > 2 && option.substr(0, name.size()) == name;
  };
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_files || !looks_like_option(arg)) {
      outcome.arguments.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    const std::string name = arg.substr(0, arg.find('='));
    if (arg == "-h" || is_prefix(name, "--help") || is_prefix(name, "--check")) {
      const std::string shown = arg == "-h" || is_prefix(name, "--help") ? "-h/--help" : "--check";
      // An "=" on either flag is an error, as in "--check=yes".
      if (name != arg) {
        return usage_error(usage, program + " fmt",
                           "argument " + shown + ": ignored explicit argument '" + arg.substr(name.size() + 1) + "'");
      }
      // --check may repeat and may come before or after the files; parsing goes on.
      if (shown == "--check") {
        outcome.arguments.check = true;
        continue;
      }
      return help(usage + "\n" + std::string(command_help("fmt")) + "\n\npositional arguments:\n" +
                  help_row("file", "A .tavro file to format, or - for standard input to standard output") +
                  "\noptions:\n" + help_row("-h, --help", "show this help message and exit") +
                  help_row("--check", "Change nothing; list the files that would change, status 1 if any"));
    }
    extras.push_back(arg);
  }
  // A missing file list is reported before unrecognised words, which include options collected
  // before "fmt".
  if (outcome.arguments.files.empty()) {
    return usage_error(usage, program + " fmt", "the following arguments are required: file");
  }
  if (!extras.empty()) return usage_error(usage, program + " fmt", "unrecognized arguments: " + join(extras));
  return outcome;
}

}  // namespace

ArgumentOutcome parse_arguments(const std::vector<std::string>& args, const std::string& program) {
  std::vector<std::string> extras;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h") return help(top_help(program));
    // A "--" makes the next word the command even when it looks like an option, so "-- --x" is an
    // invalid choice. A trailing "--" ends the scan, and the command is reported missing.
    if (arg == "--") {
      if (i + 1 < args.size()) {
        i += 1;
      } else {
        break;
      }
    } else if (looks_like_option(arg)) {
      const std::string name = arg.substr(0, arg.find('='));
      // Prefixes of three or more characters answer at once: "--v" prints "tavro " and the
      // version, and "--h" prints the top help. A value after "=" is an error.
      for (std::string_view option : {"--help", "--version"}) {
        if (name.size() <= 2 || option.substr(0, name.size()) != name) continue;
        const std::string shown = option == "--help" ? "-h/--help" : std::string(option);
        if (name.size() != arg.size()) {
          return usage_error(
              top_usage(program), program,
              "argument " + shown + ": ignored explicit argument '" + arg.substr(name.size() + 1) + "'");
        }
        return help(option == "--help" ? top_help(program) : "tavro " + std::string(kVersion) + "\n");
      }
      // Other options before the command are kept and handed to the command's parser, which
      // reports them under its own usage. If no command follows, they are dropped in favour of the
      // missing-command error.
      extras.push_back(arg);
      continue;
    }
    const std::string& command = args[i];
    if (command == "lsp") return parse_lsp(args, i + 1, program, std::move(extras));
    if (command == "fmt") return parse_fmt(args, i + 1, program, std::move(extras));
    // Only compile and run reach parse_command, whose help and usage text depend on that.
    if (command != "compile" && command != "run") {
      return usage_error(top_usage(program), program,
                         "argument command: invalid choice: '" + command + "' (choose from 'compile', 'run', 'lsp', 'fmt')");
    }
    return parse_command(command, args, i + 1, program, std::move(extras));
  }
  return usage_error(top_usage(program), program, "the following arguments are required: command");
}

}  // namespace tavro::cli
