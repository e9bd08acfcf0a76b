// Tavro programs through the whole tool: the printed headings and text, the files written, and the
// output of running the result in-process, under python3 and under node.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

// The second print holds non-ASCII UTF-8 bytes, so each path is checked to pass them through
// unchanged.
const char* const kHello =
    "func main() {\n"
    "    let name: string = \"Tavro\";\n"
    "    print(\"Hello, \" + name + \"!\");\n"
    "    print(\"caf\xc3\xa9 \xe2\x9c\x93\");\n"
    "}\n";
const char* const kHelloOutput = "Hello, Tavro!\ncaf\xc3\xa9 \xe2\x9c\x93\n";

// A folder holding hello.tavro, with the tool run inside it.
class EndToEnd : public ::testing::Test {
 protected:
  // Each test starts with hello.tavro in a fresh temporary folder.
  EndToEnd() { dir_.write("hello.tavro", kHello); }
  ToolResult tavro(const std::vector<std::string>& args, const std::string& stdin_text = "") {
    RunOptions options;
    options.cwd = dir_.path();
    options.stdin_text = stdin_text;
    return run_tavro(args, options);
  }
  // Runs a saved program through /usr/bin/env, so the runtime is looked up on the PATH, from
  // inside the test folder.
  ToolResult run_saved(const std::string& runtime, const std::string& relative) {
    RunOptions options;
    options.cwd = dir_.path();
    return run_process("/usr/bin/env", {runtime, relative}, options);
  }
  TempDir dir_;
};

TEST_F(EndToEnd, CompileWithoutOptionsOnlySaysNothingWasWritten) {
  auto result = tavro({"compile", "hello.tavro"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "\nNo output file was generated.\n");
  EXPECT_EQ(result.err, "");
  // Without --save no output folder is created.
  EXPECT_FALSE(fs::exists(dir_.path() / "output"));
}

TEST_F(EndToEnd, ShownAndSavedProgramsMatchAndRunUnderTheirRuntimes) {
  struct Case {
    std::vector<std::string> args;
    std::string label, path, runtime;
  };
  // The cases cover the --show abbreviation, an --out path with "./" and a doubled slash that is
  // saved as gen/x.js, and an empty --out= that falls back to output/hello.py.
  const Case cases[] = {
      {{"compile", "--show-python", "hello.tavro", "--save"}, "Python", "output/hello.py", "python3"},
      {{"compile", "hello.tavro", "--target=js", "--show", "--save"}, "JavaScript", "output/hello.js", "node"},
      {{"compile", "hello.tavro", "--target", "javascript", "--save", "--out", "./gen//x.js", "--show-python"},
       "JavaScript", "gen/x.js", "node"},
      {{"compile", "hello.tavro", "--out=", "--save", "--show-python"}, "Python", "output/hello.py", "python3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.runtime);
    auto result = tavro(c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string saved = read_file(dir_.path() / c.path);
    EXPECT_FALSE(saved.empty());
    EXPECT_NE(saved.back(), '\n');  // the generated text has no final line end and none is added
    // The saved text lacks a final line end, so the "\n\n" after it ends the code's last line and
    // leaves one blank line before the file line.
    EXPECT_EQ(result.out, "=== Generated " + c.label + " code ===\n" + saved + "\n\nGenerated file: " + c.path + "\n");
    // The saved file must run on its own under its runtime and print the same text as the
    // in-process run.
    auto ran = run_saved(c.runtime, c.path);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, kHelloOutput);
  }
}

TEST_F(EndToEnd, RunPrintsTheExecutionHeadingThenTheProgramsOutput) {
  for (const char* target : {"python", "js"}) {
    SCOPED_TRACE(target);
    auto result = tavro({"run", "hello.tavro", "--target", target});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string("\n=== Execution ===\n") + kHelloOutput);
    EXPECT_EQ(result.err, "");
  }
  // An input without the .tavro extension is taken as it is.
  fs::copy_file(dir_.path() / "hello.tavro", dir_.path() / "hello");
  // The input keeps the name hello, with no extension added.
  auto result = tavro({"run", "hello"});
  EXPECT_EQ(result.out, std::string("\n=== Execution ===\n") + kHelloOutput);
}

TEST_F(EndToEnd, RunWithShowAndSaveKeepsItsOrderWhenOutputGoesToAFile) {
  for (const auto& [target, path] : {std::pair{"python", "output/hello.py"}, std::pair{"js", "output/hello.js"}}) {
    SCOPED_TRACE(target);
    auto result = tavro({"run", "hello.tavro", "--show-python", "--save", "--target", target});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string saved = read_file(dir_.path() / path);
    const std::string label = std::string(target) == "js" ? "JavaScript" : "Python";
    // With run, the Generated file line comes after the Execution heading, not straight after the
    // code.
    EXPECT_EQ(result.out, "=== Generated " + label + " code ===\n" + saved +
                              "\n\n=== Execution ===\nGenerated file: " + path + "\n" + kHelloOutput);
  }
}

TEST_F(EndToEnd, QuietRunLeavesOutOnlyTheExecutionHeading) {
  // fail.tavro prints start and then calls a method on a null Box, so it fails after some output.
  dir_.write("fail.tavro",
             "class Box {\n    func shout(): string {\n        return \"!\";\n    }\n}\n"
             "func main() {\n    print(\"start\");\n    let box: Box = null;\n    print(box.shout());\n}\n");
  for (const char* target : {"python", "js"}) {
    SCOPED_TRACE(target);
    const std::string label = std::string(target) == "js" ? "JavaScript" : "Python";
    auto result = tavro({"run", "hello.tavro", "--quiet", "--target", target});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kHelloOutput);

    auto shown = tavro({"run", "--q", "hello.tavro", "--show-python", "--target", target});
    auto compiled = tavro({"compile", "hello.tavro", "--show-python", "--target", target});
    const std::string heading = "=== Generated " + label + " code ===\n";
    ASSERT_TRUE(compiled.out.starts_with(heading)) << compiled.out;
    const std::string code = compiled.out.substr(0, compiled.out.find("\n\nNo output file was generated."));
    // compiled.out up to its "No output file" notice is the heading plus the code; --q keeps that
    // part and drops only the Execution heading, with one line end between the code and the
    // output.
    EXPECT_EQ(shown.out, code + "\n" + kHelloOutput);

    // A failing program: its output, then the failure as without --quiet.
    auto failed = tavro({"run", "fail.tavro", "--quiet", "--target", target});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "start\n");
    auto loud = tavro({"run", "fail.tavro", "--target", target});
    // Without --quiet the output differs only by the heading, and stderr is the same.
    EXPECT_EQ(loud.out, "\n=== Execution ===\n" + failed.out);
    EXPECT_EQ(loud.err, failed.err);
    // Under Python the traceback ends with its AttributeError line; under node the tool reports
    // the child's exit code.
    EXPECT_TRUE(failed.err.ends_with(label == "Python"
                                         ? "AttributeError: 'NoneType' object has no attribute 'shout'\n"
                                         : "Runtime error: process exited with code 1\n"))
        << failed.err;
  }
  // compile has no execution heading to leave out.
  auto result = tavro({"compile", "hello.tavro", "--quiet"});
  // compile has no --quiet option, so the option is a usage error with status 2.
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.err.ends_with("tavro compile: error: unrecognized arguments: --quiet\n")) << result.err;
}

// Programs of more than a mebibyte are built, and their Python text compiled and run, with the
// process's heap grown in large advised steps: the same results as a small program's path, in
// process and under both runtimes.
TEST_F(EndToEnd, ProgramsOfMegabytesRunAlikeInProcessAndUnderTheirRuntimes) {
  // 16000 small functions plus a main that calls each one push the source past one mebibyte.
  constexpr int kFunctions = 16000;
  std::string program;
  long long total = 0;
  for (int i = 0; i < kFunctions; ++i) {
    // Factors run from 1 to 89 and repeat every 89 functions.
    const int factor = i % 89 + 1;
    program += "func f" + std::to_string(i) + "(x: int): int { let y: int = x * " + std::to_string(factor) +
               " + " + std::to_string(i) + "; return y % 1000; }\n";
    // Mirrors f_i(i) = (i * factor + i) % 1000 in C++: for i = 100 the factor is 12, so 100 * 12 +
    // 100 = 1300, which gives 300.
    total += (static_cast<long long>(i) * factor + i) % 1000;
  }
  program += "func main() {\n    let total: int = 0;\n";
  for (int i = 0; i < kFunctions; ++i) program += "    total += f" + std::to_string(i) + "(" + std::to_string(i) + ");\n";
  // Objects made while it runs, beyond those of its compilation.
  program +=
      "    let words: list<string> = [];\n"
      "    for (let i: int = 0; i < 300000; i++) { words.append(\"w${i}\"); }\n"
      "    print(total);\n    print(len(words));\n    print(words[299999]);\n}\n";
  // Ensures the text really exceeds 1 MiB, so the large-program path is the one exercised.
  ASSERT_GT(program.size(), std::size_t{1} << 20);
  dir_.write("large.tavro", program);
  // The expected output: the summed results, the word count, and the last word the loop made.
  const std::string expected = std::to_string(total) + "\n300000\nw299999\n";
  for (const char* target : {"python", "js"}) {
    SCOPED_TRACE(target);
    auto result = tavro({"run", "large.tavro", "--quiet", "--target", target});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
  // The program is also saved and run by python3 alone, outside the tool.
  auto saved = tavro({"compile", "large.tavro", "--save", "--out", "large.py"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(run_saved("python3", "large.py").out, expected);
}

TEST_F(EndToEnd, AnInstalledToolRunsFromAnyFolderOnBothTargets) {
  TempDir prefix;
  const fs::path build = fs::path(TAVRO_BINARY).parent_path();
  // Installs the tool with cmake --install from the build folder holding TAVRO_BINARY into a
  // temporary prefix.
  auto installed =
      run_process("/usr/bin/env", {"cmake", "--install", build.string(), "--prefix", prefix.path().string()});
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  const fs::path tool = prefix.path() / "bin/tavro";
  ASSERT_TRUE(fs::is_regular_file(tool));
  TempDir elsewhere;
  RunOptions options;
  options.cwd = elsewhere.path();
  for (const char* target : {"python", "js"}) {
    SCOPED_TRACE(target);
    // Runs the installed tool from an unrelated empty folder, with the source given by absolute
    // path.
    auto result =
        run_process(tool.string(), {"run", (dir_.path() / "hello.tavro").string(), "--target", target}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string("\n=== Execution ===\n") + kHelloOutput);
  }
  options.env_set.clear();
  auto version = run_process(tool.string(), {"--version"}, options);
  EXPECT_EQ(version.status, 0);
  // The installed tool must report the same version as the tool under test.
  EXPECT_EQ(version.out, run_tavro({"--version"}).out);
  // Neither run wrote anything into the working folder.
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// In-process Python gives programs the depth node gives a simple recursive function; a deeper
// recursion, also one through constructors (whose calls go through the interpreter's C code and
// its stack), ends with the located RecursionError, never a crash.
TEST_F(EndToEnd, RecursionGoesAsDeepAsUnderNodeAndEndsWithRecursionError) {
  // A plain recursion 10000 deep must finish under both targets.
  dir_.write("deep.tavro",
             "func depth(n: int): int {\n    if (n == 0) {\n        return 0;\n    }\n"
             "    return 1 + depth(n - 1);\n}\n\nprint(depth(10000));\n");
  for (const char* target : {"python", "js"}) {
    SCOPED_TRACE(target);
    auto result = tavro({"run", "deep.tavro", "--quiet", "--target", target});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "10000\n");
  }
  // Chain(100000) recurses through the constructor until Python's recursion limit is hit.
  dir_.write("deeper.tavro",
             "class Chain {\n    let rest: Chain = null;\n\n    constructor(n: int) {\n        if (n > 0) {\n"
             "            rest = Chain(n - 1);\n        }\n    }\n}\n\nprint(\"start\");\nlet chain = Chain(100000);\n");
  auto result = tavro({"run", "deeper.tavro", "--quiet"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out, "start\n");
  EXPECT_NE(result.err.find("  File \"deeper.tavro\", line 6, in constructor\n    rest = Chain(n - 1);\n"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(result.err.ends_with("RecursionError: maximum recursion depth exceeded\n")) << result.err;
}

TEST_F(EndToEnd, ProgramsReadTheToolsStandardInput) {
  dir_.write("echo.tavro", "func main() {\n    let line: string = input();\n    print(line.upper());\n}\n");
  for (const char* target : {"python", "js"}) {
    SCOPED_TRACE(target);
    // The text given as the tool's stdin reaches the program's input().
    auto result = tavro({"run", "echo.tavro", "--target", target}, "quiet words\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "\n=== Execution ===\nQUIET WORDS\n");
  }
}

TEST_F(EndToEnd, APythonValueErrorIsAnArgumentErrorInProcessAndAChildFailureWhenSaved) {
  dir_.write("convert.tavro", "func main() {\n    print(\"start\");\n    print(int(\"abc\"));\n}\n");
  // In-process, the ValueError is reported as an Argument error with status 1, after the output
  // printed before it.
  auto result = tavro({"run", "convert.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "\n=== Execution ===\nstart\n");
  EXPECT_EQ(result.err, "Argument error: invalid literal for int() with base 10: 'abc'\n");

  // With --save the saved file runs as a child process, so its traceback shows in full and the
  // tool adds its runtime error line.
  result = tavro({"run", "convert.tavro", "--save"});
  EXPECT_EQ(result.status, 1);
  // Here the Generated file line sits between the heading and the program's output.
  EXPECT_EQ(result.out, "\n=== Execution ===\nGenerated file: output/convert.py\nstart\n");
  EXPECT_NE(result.err.find("ValueError: invalid literal for int() with base 10: 'abc'\n"), std::string::npos);
  EXPECT_TRUE(result.err.ends_with("\nRuntime error: process exited with code 1\n")) << result.err;
}

TEST_F(EndToEnd, ErrorsOfTheSourceKeepTheirLinesWhateverTheLineEnds) {
  const std::string lines[] = {"func main() {", "    let x: int = 1;", "    print(missing);", "}", ""};
  auto joined = [&](const std::string& end) {
    std::string text;
    // Every line except the empty last one gets the line end, so each text ends with the end of
    // the "}" line.
    for (const auto& line : lines) text += line + (&line == &lines[4] ? "" : end);
    return text;
  };
  dir_.write("lf.tavro", joined("\n"));
  dir_.write("crlf.tavro", joined("\r\n"));
  dir_.write("cr.tavro", joined("\r"));
  auto lf = tavro({"compile", "lf.tavro"});
  EXPECT_EQ(lf.status, 1);
  EXPECT_TRUE(lf.err.starts_with("Semantic error: Line 3, column ")) << lf.err;
  EXPECT_EQ(lf.out, "");
  EXPECT_EQ(tavro({"compile", "crlf.tavro"}).err, lf.err);
  EXPECT_EQ(tavro({"compile", "cr.tavro"}).err, lf.err);

  // --debug reports the same failure in detail, with the stage where it arose.
  auto debug = tavro({"compile", "lf.tavro", "--debug"});
  EXPECT_EQ(debug.status, 1);
  EXPECT_EQ(debug.err.find("Semantic error:"), std::string::npos) << debug.err;
  // Drops the 16-character "Semantic error: " heading and the final line end (16 + 1 = 17), then
  // looks for the rest in the detailed report.
  EXPECT_NE(debug.err.find(lf.err.substr(std::string("Semantic error: ").size(), lf.err.size() - 17)),
            std::string::npos)
      << debug.err;
  // The detailed report names the analysis stage.
  EXPECT_NE(debug.err.find("analyze_program"), std::string::npos) << debug.err;
}

// Text nested `levels` deep around `inner`: each level opens with `open` and closes with `close`,
// one level a line when `lines` is set.
std::string nested(int levels, const std::string& open, const std::string& inner, const std::string& close,
                   bool lines = false) {
  std::string text;
  // Level i is indented 4 * i spaces when lines is set; for example, nested(2, "inc(", "0", ")")
  // gives inc(inc(0)).
  for (int i = 0; i < levels; ++i) text += (lines ? std::string(static_cast<std::size_t>(4 * i), ' ') : "") + open;
  text += inner;
  // Counting down closes the levels in reverse, so each closer gets its opener's indentation.
  for (int i = levels; i-- > 0;) text += (lines ? std::string(static_cast<std::size_t>(4 * i), ' ') : "") + close;
  return text;
}

TEST_F(EndToEnd, NestingBeyondPythonsLimitsIsRefusedForPythonAloneAndTheLimitItselfRuns) {
  const std::string call = "func inc(x: int): int { return x + 1; }\nprint(\"start\");\n";
  struct Case {
    std::string name, at_limit, beyond, message;
  };
  const Case cases[] = {
      {"calls", call + "print(" + nested(199, "inc(", "0", ")") + ");\n",
       call + "print(" + nested(200, "inc(", "0", ")") + ");\n",
       "Line 3, column 7: Nesting too deep for Python at this call: more than 200 calls, lists, dictionaries, "
       "indexes and operations open at once (Python's limit); store a part in a variable first, or use "
       "--target js"},
      {"loops", "print(\"start\");\n" + nested(20, "for (k in [1]) {\n", "print(20);\n", "}\n", true),
       "print(\"start\");\n" + nested(21, "for (k in [1]) {\n", "print(21);\n", "}\n", true),
       "Line 22, column 86: Nesting too deep for Python at this loop: more than 20 loops and try blocks "
       "inside each other in one function (Python's limit, where a catch counts two); move a part into a "
       "function, or use --target js"},
      {"if blocks", "print(\"start\");\n" + nested(99, "if (true) {\n", "print(99);\n", "}\n", true),
       "print(\"start\");\n" + nested(100, "if (true) {\n", "print(100);\n", "}\n", true),
       "Line 102, column 7: Nesting too deep for Python at this statement: more than 99 levels of blocks "
       "(Python's limit); move a part into a function, or use --target js"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("limit.tavro", c.at_limit);
    dir_.write("beyond.tavro", c.beyond);
    // At the limit: runs in-process, and saved, under python3 and node.
    auto ran = tavro({"run", "limit.tavro"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out.starts_with("\n=== Execution ===\nstart\n")) << ran.out;
    ASSERT_EQ(tavro({"compile", "limit.tavro", "--save"}).status, 0);
    ASSERT_EQ(tavro({"compile", "limit.tavro", "--target", "js", "--save"}).status, 0);
    for (const auto& [runtime, path] : {std::pair<std::string, std::string>{"python3", "output/limit.py"},
                                        {"node", "output/limit.js"}}) {
      auto saved = run_saved(runtime, path);
      EXPECT_EQ(saved.status, 0) << runtime << "\n" << saved.err;
      // The saved programs print start themselves, and the rest must match the in-process run.
      EXPECT_EQ(saved.out, "start\n" + ran.out.substr(std::string("\n=== Execution ===\nstart\n").size()))
          << runtime;
    }
    // One level more: refused for Python before anything runs or is written; node runs it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run", "beyond.tavro"}, {"compile", "beyond.tavro", "--save"}}) {
      auto refused = tavro(args);
      EXPECT_EQ(refused.status, 1);
      EXPECT_EQ(refused.out, "");
      // The message, under its Semantic error heading, is the whole of stderr.
      EXPECT_EQ(refused.err, "Semantic error: " + c.message + "\n");
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "output/beyond.py"));
    auto js = tavro({"run", "beyond.tavro", "--target", "js"});
    EXPECT_EQ(js.status, 0) << js.err;
    EXPECT_TRUE(js.out.starts_with("\n=== Execution ===\nstart\n")) << js.out;
  }
}

TEST_F(EndToEnd, SyntaxErrorsAreReportedUnderTheirHeading) {
  dir_.write("broken.tavro", "let x: int = ;\nlet y: int = 2;\n");
  auto result = tavro({"run", "broken.tavro"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // Checks the heading, the count of syntax errors and the first error's line, and leaves the
  // column open.
  EXPECT_TRUE(result.err.starts_with("Syntax error:\nFound 1 syntax errors:\n\n- Line 1, column ")) << result.err;
}

TEST_F(EndToEnd, AByteOrderMarkIsAcceptedAtTheStart) {
  // A UTF-8 byte order mark before the text must not change the run.
  dir_.write("bom.tavro", std::string("\xef\xbb\xbf") + kHello);
  auto result = tavro({"run", "bom.tavro"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, std::string("\n=== Execution ===\n") + kHelloOutput);
}

}  // namespace
}  // namespace tavro::testing
