/*
 * Checks the analyzer table by table by writing each program into a temporary folder and running
 * the built tool's `compile` command on it, comparing standard error and exit status exactly.
 * `expect_types` turns each type case into such a program, ending in a call to an unknown member,
 * so that the expected error names the type. `run_output` runs one program for a target and
 * returns only what follows the execution heading.
 */
#include "semantic_cases.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/tool.hpp"

namespace tavro::testing {

void expect_semantics(const std::vector<SemanticCase>& cases) {
  TempDir dir;
  for (const SemanticCase& c : cases) {
    SCOPED_TRACE("program:\n" + c.source);
    // Every case reuses the same file name in one folder, so each write replaces the previous
    // program before it is compiled.
    auto path = dir.write("case.tavro", c.source);
    ToolResult result = run_tavro({"compile", path.string()});
    if (c.error.empty()) {
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
    } else {
      EXPECT_EQ(result.err, "Semantic error: " + c.error + "\n");
      EXPECT_EQ(result.status, 1);
    }
  }
}

void expect_types(const std::vector<TypeCase>& cases) {
  std::vector<SemanticCase> programs;
  for (const TypeCase& c : cases) {
    std::string source = c.setup.empty() ? "" : c.setup + "\n";
    source += "let p = " + c.expr + ";\np.zzz();";
    int probe_line = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
    programs.push_back({source, "Line " + std::to_string(probe_line) +
                                    ", column 1: Cannot call member 'zzz' on type " + c.type});
  }
  expect_semantics(programs);
}

std::string run_output(const std::string& source, const std::string& target) {
  TempDir dir;
  auto path = dir.write("program.tavro", source);
  ToolResult result = run_tavro({"run", "--target", target, path.string()});
  EXPECT_EQ(result.err, "") << "target " << target;
  EXPECT_EQ(result.status, 0) << "target " << target;
  const std::string heading = "=== Execution ===\n";
  auto at = result.out.find(heading);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no execution heading in:\n" << result.out;
    return "";
  }
  // Everything after the heading is returned, including any trailing output.
  return result.out.substr(at + heading.size());
}

}  // namespace tavro::testing
