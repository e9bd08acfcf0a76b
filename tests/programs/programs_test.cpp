// The behaviour suite: every tests/programs/*.tavro runs under both targets, with `tavro run`
// (Python, in the tool's own process) and `tavro run --target js` (under node), and its standard
// output must be what the program's comments say, line by line:
//
//   // expect: 42        a line that both targets print
//   // expect py: 3.0    a line that only the Python output prints (here or at this place)
//   // expect js: 3      a line that only the JavaScript output prints
//   // stdin: Ada        a line given to the program on its standard input
//   // status: 1         the exit status of both runs (default 0)
//
// A known difference between the targets is written as a py/js pair next to the statement that
// shows it. Files under modules/ are only imported by the programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/tool.hpp"

namespace fs = std::filesystem;
using namespace tavro::testing;

namespace {

struct Expectations {
  std::string python;
  std::string javascript;
  std::string stdin_text;
  int status = 0;
};

Expectations read_expectations(const std::string& source) {
  Expectations result;
  std::istringstream lines(source);
  std::string line;
  auto after = [&](const std::string& marker, std::string& value) {
    const auto at = line.find(marker);
    if (at == std::string::npos) return false;
    value = line.substr(at + marker.size());
    return true;
  };
  while (std::getline(lines, line)) {
    std::string value;
    if (after("// expect: ", value)) {
      result.python += value + "\n";
      result.javascript += value + "\n";
    } else if (after("// expect py: ", value)) {
      result.python += value + "\n";
    } else if (after("// expect js: ", value)) {
      result.javascript += value + "\n";
    } else if (after("// stdin: ", value)) {
      result.stdin_text += value + "\n";
    } else if (after("// status: ", value)) {
      result.status = std::stoi(value);
    }
  }
  return result;
}

// The program's own output: what `run` prints after its "=== Execution ===" line.
std::string program_output(const std::string& out) {
  const std::string heading = "=== Execution ===\n";
  const auto at = out.find(heading);
  return at == std::string::npos ? "(no execution heading)\n" + out : out.substr(at + heading.size());
}

std::vector<fs::path> programs() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(fs::path(TAVRO_TESTS_DIR) / "programs")) {
    if (entry.path().extension() == ".tavro") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

class Program : public ::testing::TestWithParam<fs::path> {};

TEST_P(Program, PrintsItsExpectedOutputOnBothTargets) {
  const fs::path& path = GetParam();
  const Expectations expected = read_expectations(read_file(path));
  RunOptions options;
  options.cwd = path.parent_path();
  options.stdin_text = expected.stdin_text;
  const std::string file = path.filename().string();

  const ToolResult python = run_tavro({"run", file}, options);
  EXPECT_EQ(program_output(python.out), expected.python) << "Python\n" << python.err;
  EXPECT_EQ(python.status, expected.status) << python.err;

  const ToolResult javascript = run_tavro({"run", file, "--target", "js"}, options);
  EXPECT_EQ(program_output(javascript.out), expected.javascript) << "JavaScript\n" << javascript.err;
  EXPECT_EQ(javascript.status, expected.status) << javascript.err;
}

INSTANTIATE_TEST_SUITE_P(Behaviour, Program, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           return info.param.stem().string();
                         });

// The Python generator's golden programs whose output is the same on both targets run under
// node too and must print what they print under Python. The others show the known differences
// (printing of floats, booleans, lists and dictionaries; type_of of objects; reading past the end
// of a list, which is no error in JavaScript).
class PythonGoldenProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(PythonGoldenProgram, PrintsTheSameUnderNode) {
  RunOptions options;
  options.cwd = fs::path(TAVRO_TESTS_DIR) / "python" / "golden";
  const std::string file = GetParam() + ".tavro";
  ASSERT_TRUE(fs::exists(options.cwd / file));
  const ToolResult python = run_tavro({"run", file}, options);
  const ToolResult javascript = run_tavro({"run", file, "--target", "js"}, options);
  EXPECT_EQ(python.status, 0) << python.err;
  EXPECT_EQ(javascript.status, 0) << javascript.err;
  EXPECT_NE(program_output(python.out), "");
  EXPECT_EQ(program_output(javascript.out), program_output(python.out));
}

INSTANTIATE_TEST_SUITE_P(BothTargets, PythonGoldenProgram,
                         ::testing::Values("control_flow", "for_loops", "functions", "prelude_random_only",
                                           "switch"));

}  // namespace
