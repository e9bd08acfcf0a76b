// End to end through the built tool: `tavro run` in-process and with --save (a python3 child),
// `tavro compile --save --out`, and the example program behaving the same under Python and
// Node.js.
#include <gtest/gtest.h>

#include "python_run.hpp"

using namespace tavro::testing;

namespace {

// What the program printed: the output after the "=== Execution ===" heading, without the
// "Generated file: ..." line that a run with --save prints there.
std::string execution_output(const std::string& out) {
  const std::string heading = "=== Execution ===\n";
  const auto at = out.find(heading);
  if (at == std::string::npos) return "<no execution heading>\n" + out;
  std::string rest = out.substr(at + heading.size());
  if (rest.starts_with("Generated file: ")) rest.erase(0, rest.find('\n') + 1);
  return rest;
}

}  // namespace

TEST(PythonEndToEnd, ShowcaseRunsAlikeInProcessSavedAndUnderNode) {
  const std::string example = source_path("examples/showcase.tavro").string();
  const std::string expected = read_file(source_path("tests/python/showcase.expected"));
  TempDir dir;

  const ToolResult in_process = run_tavro({"run", example});
  EXPECT_EQ(in_process.status, 0) << in_process.err;
  EXPECT_EQ(execution_output(in_process.out), expected);

  const std::string saved = (dir.path() / "showcase.py").string();
  const ToolResult child = run_tavro({"run", example, "--save", "--out", saved});
  EXPECT_EQ(child.status, 0) << child.err;
  EXPECT_EQ(execution_output(child.out), expected);
  EXPECT_EQ(run_python_text(read_file(saved)).out, expected);

  const ToolResult node = run_tavro({"run", example, "--target", "js"});
  EXPECT_EQ(node.status, 0) << node.err;
  EXPECT_EQ(execution_output(node.out), expected);
}

TEST(PythonEndToEnd, CompileShowsAndSavesTheSameText) {
  TempDir dir;
  const auto source = dir.write("prog.tavro", "func main() { print(\"hi\"); }\n");
  const std::string text = "def main():\n    print('hi')\n\nif __name__ == \"__main__\":\n    main()";
  const std::string out_path = (dir.path() / "out" / "prog.py").string();
  const ToolResult shown =
      run_tavro({"compile", source.string(), "--show-python", "--save", "--out", out_path});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find(text), std::string::npos) << shown.out;
  EXPECT_EQ(read_file(out_path), text);
}

// A program that fails at run time: the tool reports the child's status, and the in-process
// run fails too, after printing what the program printed before the failure.
TEST(PythonEndToEnd, RuntimeFailureOfTheGeneratedProgram) {
  TempDir dir;
  const auto source =
      dir.write("fail.tavro", "print(\"before\");\nlet xs: list<int> = [];\nprint(xs.first());\n");
  const ToolResult in_process = run_tavro({"run", source.string()});
  EXPECT_NE(in_process.status, 0);
  EXPECT_EQ(execution_output(in_process.out), "before\n");
  const ToolResult child =
      run_tavro({"run", source.string(), "--save", "--out", (dir.path() / "fail.py").string()});
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(execution_output(child.out), "before\n");
}
