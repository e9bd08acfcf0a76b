// Golden tests of the exact Python text: each golden/NAME.tavro stands beside NAME.py, the text
// that the pipeline generates for it. The program then runs under python3 and must print the
// lines that its "// expect: " comments give, in order, and exit with status 0.
//
// After a deliberate change of the generated text, refresh every expectation with
//   UPDATE_GOLDEN=1 ./build/tests/python_tests --gtest_filter='*Golden*'
// and review the change as a diff of tests/python/golden/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/pipeline.hpp"
#include "python_run.hpp"

namespace fs = std::filesystem;
using namespace tavro::testing;

namespace {

std::vector<fs::path> golden_sources() {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(fs::path(TAVRO_TESTS_DIR) / "python" / "golden")) {
    if (entry.path().extension() == ".tavro") sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

// The program's expected output: the text after "// expect: " on each such line, one line each.
std::string expected_output(const std::string& source) {
  const std::string marker = "// expect: ";
  std::istringstream lines(source);
  std::string line;
  std::string expected;
  while (std::getline(lines, line)) {
    const auto at = line.find(marker);
    if (at != std::string::npos) expected += line.substr(at + marker.size()) + "\n";
  }
  return expected;
}

}  // namespace

class Golden : public ::testing::TestWithParam<fs::path> {};

TEST_P(Golden, GeneratedTextMatchesAndRunsUnderPython) {
  const fs::path& source = GetParam();
  const std::string source_text = read_file(source);
  const std::string python = tavro::cli::build_code(source_text, source.string(), "python");
  fs::path expected_path = source;
  expected_path.replace_extension(".py");
  if (std::getenv("UPDATE_GOLDEN") != nullptr) write_file(expected_path, python);
  ASSERT_TRUE(fs::exists(expected_path)) << "no expectation yet; run with UPDATE_GOLDEN=1";
  EXPECT_EQ(python, read_file(expected_path));

  const ToolResult run = run_python_text(python);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected_output(source_text));
}

INSTANTIATE_TEST_SUITE_P(Python, Golden, ::testing::ValuesIn(golden_sources()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           return info.param.stem().string();
                         });
