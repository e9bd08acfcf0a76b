// The language guide (docs/language.md) shows real programs: every ```tavro block is run with
// `tavro run` and `tavro run --target js`, and must print what the blocks after it say:
//
//   ```output              what both targets print
//   ```output python       what the Python run prints (with ```output javascript for the other)
//   ```error               what `run` prints on standard error for a rejected program (status 1)
//   ```stdin               the standard input of both runs (before the output blocks)
//
// A ```tavro block whose first line is `// file: PATH` is a module that the next program imports:
// it is written to PATH beside the program and not run by itself. The runs use the UTC time zone,
// so that printed dates do not depend on the machine.
//
// After a deliberate change of behaviour, rewrite the output blocks (with their "Output:" lines)
// from what the programs print now, and review the diff:
//   UPDATE_GUIDE=1 ./build/tests/guide_tests --gtest_filter='Guide.*'
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/tool.hpp"

using namespace tavro::testing;

namespace {

const char* const kGuide = "docs/language.md";

struct Example {
  std::string name;  // the section heading and the example's number within it
  std::string source;
  std::vector<std::pair<std::string, std::string>> modules;  // path, text
  std::string stdin_text;
  std::optional<std::string> python;
  std::optional<std::string> javascript;
  std::optional<std::string> error;
  // Lines [expect_begin, expect_end) of the guide hold the output blocks and their labels.
  std::size_t expect_begin = 0;
  std::size_t expect_end = 0;
};

const std::vector<std::string> kLabels = {"Output:", "Output (Python):", "Output (JavaScript):",
                                          "The compiler stops with:"};

bool is_label(const std::string& line) {
  for (const std::string& label : kLabels) {
    if (line == label) return true;
  }
  return false;
}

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

std::vector<std::string> guide_lines() {
  std::istringstream text(read_file(source_path(kGuide)));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(text, line)) lines.push_back(line);
  return lines;
}

std::vector<Example> read_examples(const std::vector<std::string>& lines) {
  std::vector<Example> examples;
  std::vector<std::pair<std::string, std::string>> pending_modules;
  std::string heading;
  int number_in_section = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) {
      heading = line.substr(line.find(' ') + 1);
      number_in_section = 0;
      continue;
    }
    if (line.rfind("```", 0) != 0) continue;
    const std::size_t fence = i;
    const std::string info = line.substr(3);
    std::string body;
    while (++i < lines.size() && lines[i] != "```") body += lines[i] + "\n";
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
      example.expect_begin = example.expect_end = i + 1;
      examples.push_back(std::move(example));
    } else if (!examples.empty() && examples.back().expect_end > 0) {
      Example& example = examples.back();
      if (info == "stdin") {
        example.stdin_text = body;
        example.expect_begin = example.expect_end = i + 1;
        continue;
      }
      if (info == "output") example.python = example.javascript = body;
      if (info == "output python") example.python = body;
      if (info == "output javascript") example.javascript = body;
      if (info == "error") example.error = body;
      if (info != "output" && info != "output python" && info != "output javascript" && info != "error") {
        continue;
      }
      // The blocks of one example start at the first label after the program (or its input).
      if (example.expect_begin == example.expect_end) {
        std::size_t begin = fence;
        while (begin > example.expect_end && (lines[begin - 1].empty() || is_label(lines[begin - 1]))) --begin;
        while (begin < fence && lines[begin].empty()) ++begin;
        example.expect_begin = begin;
      }
      example.expect_end = i + 1;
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

struct Runs {
  ToolResult python;
  ToolResult javascript;
};

Runs run_example(const Example& example) {
  TempDir dir;
  for (const auto& [path, text] : example.modules) dir.write(path, text);
  dir.write("example.tavro", example.source);
  RunOptions options;
  options.cwd = dir.path();
  options.stdin_text = example.stdin_text;
  options.env_set["TZ"] = "UTC";
  return {run_tavro({"run", "example.tavro"}, options),
          run_tavro({"run", "example.tavro", "--target", "js"}, options)};
}

// The labelled blocks that show what the runs printed, as lines of the guide.
std::vector<std::string> expectation_lines(const Runs& runs) {
  std::vector<std::string> lines;
  auto block = [&](const std::string& label, const std::string& info, const std::string& text) {
    if (!lines.empty()) lines.emplace_back();
    lines.push_back(label);
    lines.emplace_back();
    lines.push_back("```" + info);
    std::istringstream body(text);
    for (std::string line; std::getline(body, line);) lines.push_back(line);
    lines.push_back("```");
  };
  const std::string python = program_output(runs.python.out);
  const std::string javascript = program_output(runs.javascript.out);
  if (runs.python.status == 1 && runs.javascript.status == 1 && runs.python.err == runs.javascript.err) {
    block("The compiler stops with:", "error", runs.python.err);
  } else if (python == javascript) {
    block("Output:", "output", python);
  } else {
    block("Output (Python):", "output python", python);
    block("Output (JavaScript):", "output javascript", javascript);
  }
  return lines;
}

TEST(Guide, EveryExampleShowsWhatItPrints) {
  std::vector<std::string> lines = guide_lines();
  const std::vector<Example> examples = read_examples(lines);
  EXPECT_GT(examples.size(), 30u);
  if (std::getenv("UPDATE_GUIDE") != nullptr) {
    for (auto example = examples.rbegin(); example != examples.rend(); ++example) {
      std::vector<std::string> replacement = expectation_lines(run_example(*example));
      if (example->expect_begin == example->expect_end) replacement.insert(replacement.begin(), "");
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(example->expect_begin),
                  lines.begin() + static_cast<std::ptrdiff_t>(example->expect_end));
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(example->expect_begin), replacement.begin(),
                   replacement.end());
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    write_file(source_path(kGuide), text);
    return;
  }
  for (const Example& example : examples) {
    const bool runs = example.python && example.javascript;
    EXPECT_TRUE(runs != example.error.has_value())
        << example.name << " needs its output blocks (UPDATE_GUIDE=1 writes them):\n" << example.source;
  }
}

class GuideExample : public ::testing::TestWithParam<Example> {};

TEST_P(GuideExample, PrintsWhatTheGuideSaysOnBothTargets) {
  const Example& example = GetParam();
  const Runs runs = run_example(example);
  if (example.error) {
    EXPECT_EQ(runs.python.status, 1);
    EXPECT_EQ(runs.python.err, *example.error);
    EXPECT_EQ(runs.javascript.status, 1);
    EXPECT_EQ(runs.javascript.err, *example.error);
    return;
  }
  EXPECT_EQ(runs.python.status, 0) << runs.python.err;
  EXPECT_EQ(program_output(runs.python.out), example.python.value_or("")) << "Python\n" << runs.python.err;
  EXPECT_EQ(runs.javascript.status, 0) << runs.javascript.err;
  EXPECT_EQ(program_output(runs.javascript.out), example.javascript.value_or(""))
      << "JavaScript\n" << runs.javascript.err;
}

INSTANTIATE_TEST_SUITE_P(Language, GuideExample, ::testing::ValuesIn(read_examples(guide_lines())),
                         [](const ::testing::TestParamInfo<Example>& info) { return info.param.name; });

}  // namespace
