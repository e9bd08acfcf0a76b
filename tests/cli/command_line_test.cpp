// The command line as a user meets it: help screens, usage errors (status 2, no file read), the
// option forms, and the failures that arise before any program text is parsed.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/arguments.hpp"
#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

// A substring test, used where only part of the output is fixed.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Help, TopLevelAndCommandHelpShowTheirTextsWithStatusZero) {
  // --he is accepted as an abbreviation of --help; each form must print the top-level help with
  // status 0 and nothing on stderr.
  for (const auto& args : {std::vector<std::string>{"-h"}, {"--help"}, {"--he"}}) {
    auto result = run_tavro(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    for (const char* text : {"Tavro to Python transpiler CLI", "compile", "Compile a Tavro file to Python", "run",
                             "Compile and run a Tavro file"}) {
      EXPECT_TRUE(contains(result.out, text)) << text << "\n" << result.out;
    }
  }
  // Lines that the compile and run help screens must both show; the target choices include the js
  // alias.
  const char* shared[] = {"Path to the .tavro file", "Path to the output .py file",
                          "Print the generated Python code to the console", "Create the output .py file",
                          "Show full Python traceback when an error occurs", "--target {python,javascript,js}"};
  struct Case {
    std::vector<std::string> args;
    const char* description;
    const char* target_help;
  };
  // Help wins over the rest of the line: the missing input file is never read, and --bogus after
  // --h does not become a usage error.
  const Case cases[] = {
      {{"compile", "-h"}, "Compile a Tavro file to Python", "Output target language (default: python)"},
      {{"compile", "missing.tavro", "--help"}, "Compile a Tavro file to Python",
       "Output target language (default: python)"},
      {{"run", "--h", "--bogus"}, "Compile and run a Tavro file", "Execution target language (default: python)"},
  };
  for (const auto& c : cases) {
    auto result = run_tavro(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(contains(result.out, c.description)) << result.out;
    EXPECT_TRUE(contains(result.out, c.target_help)) << result.out;
    for (const char* text : shared) EXPECT_TRUE(contains(result.out, text)) << text << "\n" << result.out;
  }
}

TEST(UsageErrors, PrintUsageAndTheProblemWithStatusTwoAndReadNoFile) {
  // The input never exists: a status of 2 (not a file error) shows nothing was read.
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // The last two cases carry the bare "tavro:" prefix instead of the command's; --ou=y.py shows
  // that the --out rule also holds for an abbreviated option with a joined value.
  const Case cases[] = {
      {{}, "tavro: error: the following arguments are required: command"},
      {{"build", "x.tavro"}, "tavro: error: argument command: invalid choice: 'build' (choose from 'compile', 'run', 'lsp', 'fmt')"},
      {{"--debug", "compile", "x.tavro"}, "tavro compile: error: unrecognized arguments: --debug"},
      {{"compile"}, "tavro compile: error: the following arguments are required: input"},
      {{"run", "--save"}, "tavro run: error: the following arguments are required: input"},
      {{"compile", "x.tavro", "--verbose"}, "tavro compile: error: unrecognized arguments: --verbose"},
      {{"compile", "x.tavro", "-x"}, "tavro compile: error: unrecognized arguments: -x"},
      {{"compile", "x.tavro", "y.tavro"}, "tavro compile: error: unrecognized arguments: y.tavro"},
      {{"run", "x.tavro", "--s"}, "tavro run: error: ambiguous option: --s could match --show-python, --save, --source-map"},
      {{"compile", "x.tavro", "--out"}, "tavro compile: error: argument --out: expected one argument"},
      {{"compile", "x.tavro", "--target", "--save"}, "tavro compile: error: argument --target: expected one argument"},
      {{"compile", "x.tavro", "--target", "py"},
       "tavro compile: error: argument --target: invalid choice: 'py' (choose from 'python', 'javascript', 'js')"},
      {{"run", "x.tavro", "--target=JS"},
       "tavro run: error: argument --target: invalid choice: 'JS' (choose from 'python', 'javascript', 'js')"},
      {{"compile", "x.tavro", "--save=yes"}, "tavro compile: error: argument --save: ignored explicit argument 'yes'"},
      {{"compile", "x.tavro", "--out", "y.py"}, "tavro: error: You can only use --out together with --save."},
      {{"run", "--ou=y.py", "x.tavro"}, "tavro: error: You can only use --out together with --save."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    auto result = run_tavro(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // rfind from position 0 can only match at the start, so this checks that the usage text comes
    // first.
    EXPECT_TRUE(result.err.rfind("usage: tavro", 0) == 0) << result.err;
    // Wrapping the problem in line ends makes it match a whole line, not a fragment of a longer
    // message.
    EXPECT_TRUE(contains(result.err, "\n" + c.problem + "\n")) << result.err;
  }
}

// Calls the parser directly, with no process, and checks every field these cases set.
TEST(Arguments, OptionsInAnyOrderWithPrefixesAndBothValueForms) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::optional<std::string> out;
    bool show_python, save, debug;
    std::string target;
  };
  // In the third case --show, --sa, --o= and --targ= are abbreviations; in the fourth, "--" ends
  // the options, so "-odd.tavro" is taken as the input.
  const Case cases[] = {
      {{"compile", "a.tavro"}, "a.tavro", std::nullopt, false, false, false, "python"},
      {{"run", "--save", "--out", "x.py", "a.tavro", "--debug"}, "a.tavro", "x.py", false, true, true, "python"},
      {{"run", "--show", "--sa", "--o=dir/x.js", "--targ=js", "a"}, "a", "dir/x.js", true, true, false, "js"},
      {{"compile", "--target", "javascript", "--show-python", "--", "-odd.tavro"}, "-odd.tavro", std::nullopt, true,
       false, false, "javascript"},
      // An empty --out counts as not given, with or without --save.
      {{"compile", "a.tavro", "--out="}, "a.tavro", std::nullopt, false, false, false, "python"},
      {{"compile", "a.tavro", "--out", "", "--save"}, "a.tavro", std::nullopt, false, true, false, "python"},
      // The last of a repeated option wins.
      {{"run", "a.tavro", "--target", "js", "--target", "python"}, "a.tavro", std::nullopt, false, false, false,
       "python"},
  };
  for (const auto& c : cases) {
    auto outcome = cli::parse_arguments(c.args, "tavro");
    ASSERT_EQ(outcome.kind, cli::ArgumentOutcome::Kind::kParsed) << outcome.text;
    const auto& parsed = outcome.arguments;
    // In these cases the command is always the first argument.
    EXPECT_EQ(parsed.command, c.args[0]);
    EXPECT_EQ(parsed.input, c.input);
    EXPECT_EQ(parsed.out, c.out);
    EXPECT_EQ(parsed.show_python, c.show_python);
    EXPECT_EQ(parsed.save, c.save);
    EXPECT_EQ(parsed.debug, c.debug);
    EXPECT_EQ(parsed.target, c.target);
  }
}

TEST(Arguments, EveryDocumentedPrefixStillSelectsItsOption) {
  struct Case {
    const char* prefix;
    const char* value;  // nullptr for a flag
    // A pointer to the bool member that a flag sets; it is null for the two options that take a
    // value, which the checks below tell apart by prefix.
    bool cli::ParsedArguments::*flag;
  };
  const Case cases[] = {
      {"--o", "x.py", nullptr},
      {"--sh", nullptr, &cli::ParsedArguments::show_python},
      {"--sa", nullptr, &cli::ParsedArguments::save},
      {"--d", nullptr, &cli::ParsedArguments::debug},
      {"--so", nullptr, &cli::ParsedArguments::source_map},
      {"--w", nullptr, &cli::ParsedArguments::watch},
      {"--t", "js", nullptr},
  };
  for (const char* command : {"compile", "run"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + c.prefix);
      // --save is given first so that --o does not run into the rule that --out needs --save.
      std::vector<std::string> args{command, "a.tavro", "--save", c.prefix};
      if (c.value) args.push_back(c.value);
      auto outcome = cli::parse_arguments(args, "tavro");
      ASSERT_EQ(outcome.kind, cli::ArgumentOutcome::Kind::kParsed) << outcome.text;
      const auto& parsed = outcome.arguments;
      if (c.flag) {
        EXPECT_TRUE(parsed.*c.flag);
      } else if (std::string(c.prefix) == "--o") {
        EXPECT_EQ(parsed.out, "x.py");
      } else {
        EXPECT_EQ(parsed.target, "js");
      }
    }
  }
  // --q is tried with run alone, since compile does not accept --quiet.
  auto quiet = cli::parse_arguments({"run", "a.tavro", "--q"}, "tavro");
  ASSERT_EQ(quiet.kind, cli::ArgumentOutcome::Kind::kParsed) << quiet.text;
  EXPECT_TRUE(quiet.arguments.quiet);
}

TEST(Version, PrintsTheNameAndTheBuildsVersion) {
  for (const char* form : {"--version", "--v"}) {
    auto result = run_tavro({form});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.starts_with("tavro ")) << result.out;
    const std::string version = result.out.substr(6);
    // The first character that is neither digit nor dot must be the last one: for "1.2.3\n" it is
    // the line end at index 5, which is the size 6 minus 1.
    EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << result.out;
    EXPECT_TRUE(version.ends_with("\n")) << result.out;
  }
  EXPECT_TRUE(contains(run_tavro({"-h"}).out, "--version")) << "listed in the help";
  // --version takes no value, so a joined value is a usage error.
  auto result = run_tavro({"--version=1"});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(contains(result.err, "argument --version: ignored explicit argument '1'")) << result.err;
}

TEST(InputFailures, MissingFileIsAFileErrorWithThePathAsTypedInNormalForm) {
  TempDir dir;
  RunOptions options;
  options.cwd = dir.path();
  for (const char* command : {"compile", "run"}) {
    // Doubled slashes, "." parts and the trailing slash are dropped from the typed path, giving
    // lib/missing.tavro, and the target does not change the message.
    auto result = run_tavro({command, ".//lib/./missing.tavro/", "--target", "js"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "File error: File does not exist: lib/missing.tavro\n");
  }
  // With --debug the same failure is reported in detail, with the same status.
  auto result = run_tavro({"run", "missing.tavro", "--debug"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(contains(result.err, "File does not exist: missing.tavro")) << result.err;
  // The detailed report names run_file in place of the short "File error:" heading.
  EXPECT_TRUE(contains(result.err, "run_file")) << result.err;
  EXPECT_FALSE(contains(result.err, "File error:")) << result.err;
}

TEST(InputFailures, BytesThatAreNotUtf8AreAnArgumentError) {
  TempDir dir;
  RunOptions options;
  options.cwd = dir.path();
  const std::string cases[] = {
      "print(1);\n\xff\n",             // a byte that never starts a character
      "\xc0\x80",                      // an overlong form
      "let s = \"\xed\xa0\x80\";",     // a surrogate
      "\xf4\x90\x80\x80",              // above U+10FFFF
      "let s = \"\xe2\x82\";\n",       // a character cut short
  };
  // The same file name is rewritten for each case.
  for (const auto& bytes : cases) {
    dir.write("bad.tavro", bytes);
    auto result = run_tavro({"compile", "bad.tavro"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.rfind("Argument error: ", 0) == 0) << result.err;
    EXPECT_TRUE(contains(result.err, "UTF-8")) << result.err;
  }
}

TEST(InputFailures, AnInputThatIsAFolderIsAFileErrorNamingIt) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder.tavro");
  RunOptions options;
  options.cwd = dir.path();
  // The leading "./" is dropped from the name in the message.
  auto result = run_tavro({"run", "./folder.tavro"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "File error: Not a regular file: folder.tavro (a folder)\n");
}

}  // namespace
}  // namespace tavro::testing
