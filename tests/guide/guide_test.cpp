// The language guide (docs/language.md) shows real programs: every ```tavro block is run with
// `tavro run` and `tavro run --target js`, and must print what the blocks after it say:
//
//   ```output              what both targets print
//   ```output python       what the Python run prints (with ```output javascript for the other)
//   ```error               what `run` prints on standard error for a rejected program (status 1)
//   ```stdin               the standard input of both runs
//
// A ```tavro block whose first line is `// file: PATH` is a module that the next program imports:
// it is written to PATH beside the program and not run by itself. The runs use the UTC time zone,
// so that printed dates do not depend on the machine.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/tool.hpp"

using namespace tavro::testing;

namespace {

struct Example {
  std::string name;  // the section heading and the example's number within it
  std::string source;
  std::vector<std::pair<std::string, std::string>> modules;  // path, text
  std::string stdin_text;
  std::optional<std::string> python;
  std::optional<std::string> javascript;
  std::optional<std::string> error;
};

std::string test_name(const std::string& heading, int number) {
  std::string name;
  for (char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return (name.empty() ? "Intro" : name) + "_" + std::to_string(number);
}

std::vector<Example> read_examples() {
  std::istringstream lines(read_file(source_path("docs/language.md")));
  std::vector<Example> examples;
  std::vector<std::pair<std::string, std::string>> pending_modules;
  std::string heading;
  int number_in_section = 0;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) {
      heading = line.substr(line.find(' ') + 1);
      number_in_section = 0;
      continue;
    }
    if (line.rfind("```", 0) != 0) continue;
    const std::string info = line.substr(3);
    std::string body;
    while (std::getline(lines, line) && line != "```") body += line + "\n";
    if (info == "tavro") {
      const std::string marker = "// file: ";
      if (body.rfind(marker, 0) == 0) {
        pending_modules.emplace_back(body.substr(marker.size(), body.find('\n') - marker.size()), body);
        continue;
      }
      Example example;
      example.name = test_name(heading, ++number_in_section);
      example.source = body;
      example.modules = std::move(pending_modules);
      pending_modules.clear();
      examples.push_back(std::move(example));
    } else if (!examples.empty()) {
      Example& example = examples.back();
      if (info == "stdin") example.stdin_text = body;
      if (info == "output") example.python = example.javascript = body;
      if (info == "output python") example.python = body;
      if (info == "output javascript") example.javascript = body;
      if (info == "error") example.error = body;
    }
  }
  return examples;
}

// The program's own output: what `run` prints after its "=== Execution ===" line.
std::string program_output(const std::string& out) {
  const std::string heading = "=== Execution ===\n";
  const auto at = out.find(heading);
  return at == std::string::npos ? "" : out.substr(at + heading.size());
}

TEST(Guide, EveryExampleShowsWhatItPrints) {
  const std::vector<Example> examples = read_examples();
  EXPECT_GT(examples.size(), 30u);
  for (const Example& example : examples) {
    const bool runs = example.python && example.javascript;
    EXPECT_TRUE(runs != example.error.has_value()) << example.name << ":\n" << example.source;
  }
}

class GuideExample : public ::testing::TestWithParam<Example> {};

TEST_P(GuideExample, PrintsWhatTheGuideSaysOnBothTargets) {
  const Example& example = GetParam();
  TempDir dir;
  for (const auto& [path, text] : example.modules) dir.write(path, text);
  dir.write("example.tavro", example.source);
  RunOptions options;
  options.cwd = dir.path();
  options.stdin_text = example.stdin_text;
  options.env_set["TZ"] = "UTC";

  const ToolResult python = run_tavro({"run", "example.tavro"}, options);
  const ToolResult javascript = run_tavro({"run", "example.tavro", "--target", "js"}, options);
  if (example.error) {
    EXPECT_EQ(python.status, 1);
    EXPECT_EQ(python.err, *example.error);
    EXPECT_EQ(javascript.status, 1);
    EXPECT_EQ(javascript.err, *example.error);
    return;
  }
  EXPECT_EQ(python.status, 0) << python.err;
  EXPECT_EQ(program_output(python.out), example.python.value_or("")) << "Python\n" << python.err;
  EXPECT_EQ(javascript.status, 0) << javascript.err;
  EXPECT_EQ(program_output(javascript.out), example.javascript.value_or("")) << "JavaScript\n" << javascript.err;
}

INSTANTIATE_TEST_SUITE_P(Language, GuideExample, ::testing::ValuesIn(read_examples()),
                         [](const ::testing::TestParamInfo<Example>& info) { return info.param.name; });

}  // namespace
