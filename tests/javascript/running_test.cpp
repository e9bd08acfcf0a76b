// Programs run under node that show the JavaScript side of a behaviour whose Python side is not
// in the behaviour suite (tests/programs) yet; their `// expect:` lines are the output.
#include <gtest/gtest.h>

#include <sstream>

#include "js_support.hpp"

using namespace tavro::testing;

TEST(JavaScriptRun, HiddenVariablesReadTheOuterOneUntilTheirDeclaration) {
  const std::string source =
      read_file(std::filesystem::path(TAVRO_TESTS_DIR) / "javascript" / "scopes.tavro");
  std::string expected;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("// expect: ");
    if (at != std::string::npos) expected += line.substr(at + 11) + "\n";
  }
  const ToolResult run = run_node(build_js(source));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, expected);
}
