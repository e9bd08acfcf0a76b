// Run-time errors told at the Tavro source: programs that fail at known places, run with `tavro
// run` on both targets (in-process Python, node with a source map for its temporary file), saved
// with --source-map and run later under python3 and node, and the saved maps checked with the
// `source-map` package from the test tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const kThing =
    "class Thing {\n"
    "  func name(): string {\n"
    "    return \"thing\";\n"
    "  }\n"
    "}\n";

// One program that fails at a known place, with the text that each report is expected to show for
// that place.
struct FailingProgram {
  const char* label;
  std::map<std::string, std::string> files;  // main.tavro and the files it imports
  std::string failing_file;                  // as the report names it
  // The 1-based line in failing_file, counted with any kThing text prepended.
  int line;
  std::string source_line;  // the Tavro line shown, without its indentation
  std::string marked;       // the part the in-process report marks, or empty for the statement's start
  // When false, the node tests skip the program; this is so for the out-of-range index and the
  // division by zero.
  bool javascript_fails;    // JavaScript yields a value where Python raises
};

// Builds a fresh list on each call; later tests pick entries by position, [0] for the out-of-range
// index and [3] for the imported file, so the order must stay.
std::vector<FailingProgram> failing_programs() {
  return {
      {"index out of range",
       {{"main.tavro", "let xs: list<int> = [1, 2, 3];\nprint(\"start\");\nprint(xs[5]);\n"}},
       "main.tavro", 3, "print(xs[5]);", "xs[5]", false},
      {"division by zero",
       {{"main.tavro", "func divide(a: int, b: int): int {\n  return a / b;\n}\nprint(divide(1, 0));\n"}},
       "main.tavro", 2, "return a / b;", "", false},
      {"failing method deep in a call chain",
       {{"main.tavro", std::string(kThing) +
                           "class Tree {\n"
                           "  let leaf: Thing = null;\n"
                           "  func depth(n: int): string {\n"
                           "    if (n == 0) {\n"
                           "      let leaf: Thing = this.leaf;\n"
                           "      return leaf.name();\n"
                           "    }\n"
                           "    return this.depth(n - 1);\n"
                           "  }\n"
                           "}\n"
                           "func measure(t: Tree): string {\n"
                           "  return t.depth(3);\n"
                           "}\n"
                           "print(measure(Tree()));\n"}},
       "main.tavro", 11, "return leaf.name();", "leaf.name", true},
      {"error in an imported file",
       {{"main.tavro", "import \"lib/util\";\nlet nothing: Thing = null;\nprint(\"before\");\nprint(describe(nothing));\n"},
        {"lib/util.tavro", std::string(kThing) + "func describe(t: Thing): string {\n  return \"it is \" + t.name();\n}\n"}},
       "lib/util.tavro", 7, "return \"it is \" + t.name();", "", true},
      {"non-ASCII text before the failing column",
       {{"main.tavro", std::string(kThing) + "let nothing: Thing = null;\n"
                                             "let s = \"h\xc3\xa9llo \xf0\x9f\x98\x80\"; print(s + nothing.name());\n"}},
       "main.tavro", 7, "let s = \"h\xc3\xa9llo \xf0\x9f\x98\x80\"; print(s + nothing.name());", "", true},
      {"uncaught error thrown inside finally",
       {{"main.tavro", std::string(kThing) +
                           "func run(t: Thing) {\n"
                           "  try {\n"
                           "    print(\"trying\");\n"
                           "  } catch (e) {\n"
                           "    print(\"caught\");\n"
                           "  } finally {\n"
                           "    print(t.name());\n"
                           "  }\n"
                           "}\n"
                           "run(null);\n"}},
       "main.tavro", 12, "print(t.name());", "", true},
  };
}

// Each test owns one TempDir, and a test that loops over several programs writes each one's files
// into that same directory, replacing main.tavro each time.
class RunTimeLocations : public ::testing::Test {
 protected:
  void write(const FailingProgram& program) {
    for (const auto& [name, text] : program.files) dir_.write(name, text);
  }
  // Runs any executable with the temporary directory as its working directory, so relative paths
  // such as output/main.py resolve there.
  ToolResult in_dir(const std::string& program, const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir_.path();
    return run_process(program, args, options);
  }
  // Runs the tool itself in the temporary directory, so the names main.tavro and output/ given to
  // it are relative to that directory.
  ToolResult tavro(const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir_.path();
    return run_tavro(args, options);
  }
  TempDir dir_;
};

// The in-process report must lead with file:line:, quote the line under a "  N | " gutter, and
// give a Python-style File frame, with no C++ names and no internal failure report leaking into
// it.
TEST_F(RunTimeLocations, InProcessPythonReportsTheTavroFileLineAndSource) {
  for (const FailingProgram& program : failing_programs()) {
    SCOPED_TRACE(program.label);
    write(program);
    const ToolResult result = tavro({"run", "main.tavro"});
    EXPECT_EQ(result.status, 1);
    // For example "main.tavro:3:" for the out-of-range index.
    const std::string where = program.failing_file + ":" + std::to_string(program.line) + ":";
    EXPECT_TRUE(result.err.starts_with(where)) << result.err;
    EXPECT_TRUE(contains(result.err, "  " + std::to_string(program.line) + " | ")) << result.err;
    EXPECT_TRUE(contains(result.err, program.source_line + "\n")) << result.err;
    EXPECT_TRUE(contains(result.err, "File \"" + program.failing_file + "\", line " + std::to_string(program.line) +
                                         ", in "))
        << result.err;
    EXPECT_FALSE(contains(result.err, "tavro::")) << result.err;
    EXPECT_FALSE(contains(result.err, "Failure report")) << result.err;
    // Only programs with a marked part check the caret line under the quoted source.
    if (!program.marked.empty()) {
      // The marker stands under the failing part of the quoted line.
      const std::string quoted = "  " + std::to_string(program.line) + " | ";
      const std::size_t line_start = result.err.find(quoted);
      const std::size_t part = result.err.find(program.marked, line_start);
      // The marker line is the line right after the quoted one; both carry the same gutter width,
      // so the caret's column equals the marked part's offset from line_start.
      const std::size_t marker_line = result.err.find('\n', line_start) + 1;
      // Stops before part is used in arithmetic when the marked text is absent from the report.
      ASSERT_NE(part, std::string::npos) << result.err;
      const std::string marker = result.err.substr(marker_line, result.err.find('\n', marker_line) - marker_line);
      EXPECT_EQ(marker.find('^'), part - line_start) << result.err;
      // From the first caret to the end of its line there must be exactly as many characters as in
      // the marked text, five for xs[5].
      EXPECT_EQ(marker.size() - marker.find('^'), program.marked.size()) << result.err;
    }
  }
}

// Under node the reported file is the absolute path in the temporary directory, and it appears
// both in node's leading file:line line and in a "(file:line:" stack frame.
TEST_F(RunTimeLocations, NodeNamesTheTavroFileAndQuotesItsLine) {
  for (const FailingProgram& program : failing_programs()) {
    if (!program.javascript_fails) continue;
    SCOPED_TRACE(program.label);
    write(program);
    const ToolResult result = tavro({"run", "--target", "js", "main.tavro"});
    EXPECT_EQ(result.status, 1) << result.err;
    const std::string file = (dir_.path() / program.failing_file).string();
    // node's own lead: the file and line, then the Tavro line as written.
    EXPECT_TRUE(contains(result.err, file + ":" + std::to_string(program.line) + "\n")) << result.err;
    EXPECT_TRUE(contains(result.err, program.source_line)) << result.err;
    EXPECT_TRUE(contains(result.err, "(" + file + ":" + std::to_string(program.line) + ":")) << result.err;
    // The report must name the Tavro file, never a /proc/self/fd path.
    EXPECT_FALSE(contains(result.err, "/proc/self/fd")) << result.err;
  }
}

// Programs compiled with --save --source-map and run later, outside the tool, must still report
// Tavro locations; Python is checked for every program, node only for those that fail in
// JavaScript.
TEST_F(RunTimeLocations, SavedProgramsWithTheirLocationsReportTavroLinesLater) {
  for (const FailingProgram& program : failing_programs()) {
    SCOPED_TRACE(program.label);
    write(program);
    const std::string line = std::to_string(program.line);
    ToolResult saved = tavro({"compile", "main.tavro", "--save", "--source-map"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    // /usr/bin/env finds python3 on PATH.
    ToolResult python = in_dir("/usr/bin/env", {"python3", "output/main.py"});
    EXPECT_EQ(python.status, 1);
    EXPECT_TRUE(python.err.starts_with(program.failing_file + ":" + line + ":")) << python.err;
    EXPECT_TRUE(contains(python.err, "File \"" + program.failing_file + "\", line " + line + ", in ")) << python.err;
    // Python quotes the source line indented by four spaces in its traceback.
    EXPECT_TRUE(contains(python.err, "    " + program.source_line + "\n")) << python.err;
    if (!program.javascript_fails) continue;
    saved = tavro({"compile", "main.tavro", "--save", "--source-map", "--target", "js"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(fs::exists(dir_.path() / "output/main.js.map"));
    // node applies the saved output/main.js.map only with --enable-source-maps, so this flag is
    // what lets node name the Tavro file.
    ToolResult node = in_dir("/usr/bin/env", {"node", "--enable-source-maps", "output/main.js"});
    EXPECT_EQ(node.status, 1);
    EXPECT_TRUE(contains(node.err, (dir_.path() / program.failing_file).string() + ":" + line + ":")) << node.err;
    EXPECT_TRUE(contains(node.err, program.source_line)) << node.err;
  }
}

// run with --save and --source-map on the imported-file program: Python names the function
// describe in its frame, and both targets add the tool's own exit-code line.
TEST_F(RunTimeLocations, RunWithSaveAndSourceMapShowsTavroLinesOnBothTargets) {
  const FailingProgram program = failing_programs()[3];  // the imported file
  write(program);
  ToolResult python = tavro({"run", "main.tavro", "--save", "--source-map"});
  EXPECT_EQ(python.status, 1);
  EXPECT_TRUE(contains(python.err, "File \"lib/util.tavro\", line 7, in describe\n")) << python.err;
  EXPECT_TRUE(contains(python.err, "Runtime error: process exited with code 1")) << python.err;
  ToolResult node = tavro({"run", "main.tavro", "--save", "--source-map", "--target", "js"});
  EXPECT_EQ(node.status, 1);
  EXPECT_TRUE(contains(node.err, (dir_.path() / "lib/util.tavro").string() + ":7:")) << node.err;
  EXPECT_TRUE(contains(node.err, "Runtime error: process exited with code 1")) << node.err;
}

// int("abc") fails with an argument error; plain runs show one line only, while --debug adds the
// location main.tavro:2: and the diagnostic sections.
TEST_F(RunTimeLocations, ArgumentAndFileErrorsKeepTheirLineAndShowTheLocationUnderDebug) {
  dir_.write("main.tavro", "print(\"a\");\nprint(int(\"abc\"));\n");
  ToolResult plain = tavro({"run", "main.tavro"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_TRUE(plain.err.starts_with("Argument error: ")) << plain.err;
  // The only newline is the last character, so the plain report is exactly one line.
  EXPECT_EQ(plain.err.find('\n'), plain.err.size() - 1) << plain.err;
  ToolResult debug = tavro({"run", "main.tavro", "--debug"});
  EXPECT_EQ(debug.status, 1);
  EXPECT_TRUE(debug.err.starts_with("main.tavro:2:")) << debug.err;
  EXPECT_TRUE(contains(debug.err, "Python traceback:")) << debug.err;
  EXPECT_TRUE(contains(debug.err, "Stages (outermost first):")) << debug.err;
}

TEST_F(RunTimeLocations, DebugAddsTheGeneratedTracebackAndTheStages) {
  write(failing_programs()[0]);
  ToolResult debug = tavro({"run", "main.tavro", "--debug"});
  EXPECT_EQ(debug.status, 1);
  EXPECT_TRUE(debug.err.starts_with("main.tavro:3:")) << debug.err;
  EXPECT_TRUE(contains(debug.err, "Python traceback:\nTraceback (most recent call last):\n")) << debug.err;
  // The generated Python line, unlike the Tavro one, has no semicolon.
  EXPECT_TRUE(contains(debug.err, "    print(xs[5])\n")) << debug.err;  // the generated line
  EXPECT_TRUE(contains(debug.err, "Stages (outermost first):")) << debug.err;
}

// Without --source-map, the saved file must equal the text that --show-python prints, for both
// targets, and no .map file may appear.
TEST_F(RunTimeLocations, WithoutTheOptionSavedFilesAreUnchanged) {
  write(failing_programs()[3]);
  for (const char* target : {"python", "js"}) {
    const ToolResult shown = tavro({"compile", "main.tavro", "--show-python", "--target", target});
    const ToolResult saved = tavro({"compile", "main.tavro", "--save", "--target", target});
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The shown output is a one-line header, the generated text, and then a "\n\nNo output"
    // trailer, which is cut off at its last occurrence.
    const std::string header = shown.out.substr(0, shown.out.find('\n') + 1);
    const std::string text = shown.out.substr(header.size(), shown.out.rfind("\n\nNo output") - header.size());
    // A target starting with 'p' is python, which saves main.py; js saves main.js.
    EXPECT_EQ(read_file(dir_.path() / (std::string("output/main.") + (target[0] == 'p' ? "py" : "js"))), text);
  }
  // Checked after both compiles, so neither target may have written a map.
  EXPECT_FALSE(fs::exists(dir_.path() / "output/main.js.map"));
}

// Many statements, some after non-ASCII text on their line and at varied indentation, in the main
// file and an imported one: the saved map must hold to the last line.
TEST_F(RunTimeLocations, LongProgramsMapCorrectlyToTheirLastLine) {
  // Of the 6000 print statements, each i divisible by 4 goes to part.tavro (1500) and the rest to
  // main.tavro (4500). Every i with i % 5 == 1 gets non-ASCII text before it, and every i with i %
  // 3 == 2 gets i % 7 spaces of indentation; for example i = 11 becomes `    let s11 = "…";
  // print(11);` in main.
  std::string main = "import \"part\";\n";
  std::string part;
  for (int i = 0; i < 6000; ++i) {
    std::string line;
    if (i % 5 == 1) line = "let s" + std::to_string(i) + " = \"\xf0\x9f\x98\x80\xc3\xa9\"; ";
    if (i % 3 == 2) line = std::string(static_cast<std::size_t>(i % 7), ' ') + line;
    line += "print(" + std::to_string(i) + ");\n";
    (i % 4 == 0 ? part : main) += line;
  }
  dir_.write("main.tavro", main);
  dir_.write("part.tavro", part);
  const ToolResult saved = tavro({"compile", "main.tavro", "--save", "--source-map", "--target", "js"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  RunOptions options;
  // Lets check_map.js load the source-map package from the test tree.
  options.env_set["NODE_PATH"] = (fs::path(TAVRO_SOURCE_DIR) / "tests/node/node_modules").string();
  const ToolResult checked = run_process(
      "/usr/bin/env",
      {"node", (fs::path(TAVRO_SOURCE_DIR) / "tests/locations/check_map.js").string(),
       (dir_.path() / "output/main.js").string()},
      options);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  // 6000 is the loop's count of print statements.
  EXPECT_EQ(checked.out, "checked 6000\n");
}

}  // namespace
}  // namespace tavro::testing
