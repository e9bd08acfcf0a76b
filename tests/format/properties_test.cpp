// What the formatter promises, checked on every Tavro program in the repository (examples, test
// programs, golden inputs, the fuzz corpus, the guide's programs) and on programs of the
// differential generator:
//   - the formatted program builds the same tree (positions aside) and the same Python and
//     JavaScript;
//   - it holds the same comments in the same order;
//   - formatting it again changes nothing;
//   - the same program with its tokens spread over other lines and spaces formats to the same text;
//   - the guide's programs and the examples are already in the layout.
// A program that does not parse must be refused with the report a build gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/pipeline.hpp"
#include "format/format.hpp"
#include "frontend/ast/ast.hpp"
#include "frontend/parser.hpp"
#include "frontend/syntax_errors.hpp"
#include "frontend/tokens.hpp"
#include "frontend/tree_dump.hpp"
#include "support/tool.hpp"

using namespace tavro;
using namespace tavro::testing;

namespace {

struct Program {
  std::string name;
  std::string text;
  std::optional<std::string> path;  // where its imports are found
  bool in_layout = false;           // already formatted: the guide's programs and the examples
};

std::string tree_without_positions(const std::string& text) {
  ast::Arena arena;
  const ast::Program* program = frontend::parse_source_with_diagnostics(text, arena);
  static const std::regex position("@[0-9]+:[0-9]+");
  return std::regex_replace(dump(program), position, "");
}

std::vector<std::string> comments_of(std::string_view text) {
  const frontend::TokenizedText lexed = frontend::tokenize_keeping_comments(text);
  std::vector<std::string> comments;
  for (const frontend::CommentSpan& span : lexed.comments) {
    comments.emplace_back(text.substr(span.begin, span.end - span.begin));
  }
  return comments;
}

std::optional<std::string> generated(const Program& program, std::string_view text, const char* target) {
  try {
    return cli::build_code(text, program.path, target);
  } catch (...) {
    return std::nullopt;  // a program the analyzer rejects: its tree is what must not change
  }
}

// The program's tokens and comments with other white space between them: a space, a line end or
// several, at random; a blank line stays where there was one (the layout keeps it).
std::string spread(const std::string& text, unsigned seed) {
  const frontend::TokenizedText lexed = frontend::tokenize_keeping_comments(text);
  struct Piece {
    std::uint32_t begin, end;
  };
  std::vector<Piece> pieces;
  std::size_t c = 0;
  for (const frontend::SourceToken& token : lexed.tokens) {
    while (c < lexed.comments.size() && lexed.comments[c].begin < token.begin) {
      const auto& span = lexed.comments[c++];
      pieces.push_back({span.begin, span.end});
    }
    pieces.push_back({token.begin, token.end});
  }
  for (; c < lexed.comments.size(); ++c) {
    pieces.push_back({lexed.comments[c].begin, lexed.comments[c].end});
  }
  std::mt19937 random(seed);
  std::string out;
  std::uint32_t previous_end = 0;
  for (const Piece& piece : pieces) {
    const std::string gap = text.substr(previous_end, piece.begin - previous_end);
    const auto newlines = std::count(gap.begin(), gap.end(), '\n');
    if (!out.empty()) {
      if (newlines >= 2) {
        out += "\n\n";
      } else if (newlines == 1) {
        // A line end decides which token a comment goes with (and ends a line comment, so it
        // comes first); it stays, maybe with blanks after it.
        out += random() % 2 ? "\n" : "\n\t  ";
      } else {
        static const char* const kGaps[] = {" ", "  ", "\t"};
        out += kGaps[random() % 3];
      }
    }
    out += text.substr(piece.begin, piece.end - piece.begin);
    previous_end = piece.end;
  }
  return out;
}

void check_program(const Program& program) {
  SCOPED_TRACE(program.name);
  std::string formatted;
  try {
    formatted = format::format_source(program.text);
  } catch (const frontend::TavroSyntaxErrors& e) {
    // Refused exactly as a build refuses it.
    ast::Arena arena;
    try {
      frontend::parse_source_with_diagnostics(program.text, arena);
      ADD_FAILURE() << "refused a program that parses: " << e.what();
    } catch (const frontend::TavroSyntaxErrors& build) {
      EXPECT_EQ(std::string(e.what()), std::string(build.what()));
    }
    return;
  }
  if (program.in_layout) {
    EXPECT_EQ(formatted, program.text) << "not in the layout";
  }
  EXPECT_EQ(tree_without_positions(formatted), tree_without_positions(program.text));
  EXPECT_EQ(comments_of(formatted), comments_of(program.text));
  for (const char* target : {"python", "javascript"}) {
    EXPECT_EQ(generated(program, formatted, target), generated(program, program.text, target)) << target;
  }
  EXPECT_EQ(format::format_source(formatted), formatted) << "formatting twice changed the text";
  for (unsigned seed = 0; seed < 2; ++seed) {
    EXPECT_EQ(format::format_source(spread(program.text, seed)), formatted) << "spread with seed " << seed;
  }
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Program> repository_programs() {
  std::vector<Program> programs;
  for (const char* folder : {"examples", "tests", "fuzz", "docs"}) {
    const std::filesystem::path root = source_path(folder);
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".tavro") continue;
      const std::string name = entry.path().lexically_relative(source_path("")).string();
      programs.push_back({name, read_text(entry.path()), entry.path().string(), name.starts_with("examples/")});
    }
  }
  // The guide's programs: every ```tavro block.
  std::istringstream guide(read_text(source_path("docs/language.md")));
  std::string line;
  std::string block;
  bool inside = false;
  int number = 0;
  while (std::getline(guide, line)) {
    if (!inside && line == "```tavro") {
      inside = true;
      block.clear();
    } else if (inside && line == "```") {
      inside = false;
      programs.push_back({"docs/language.md program " + std::to_string(++number), block, std::nullopt, true});
    } else if (inside) {
      block += line + "\n";
    }
  }
  return programs;
}

TEST(FormatProperties, EveryProgramInTheRepository) {
  const std::vector<Program> programs = repository_programs();
  ASSERT_GT(programs.size(), 50u);
  for (const Program& program : programs) check_program(program);
}

TEST(FormatProperties, GeneratedPrograms) {
  TempDir folder;
  const ToolResult written = run_process(
      "/usr/bin/env", {"python3", source_path("tests/format/write_generated.py").string(), "300", folder.path().string()});
  ASSERT_EQ(written.status, 0) << written.err;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    check_program({entry.path().filename().string(), read_text(entry.path()), entry.path().string()});
    ++count;
  }
  EXPECT_EQ(count, 300);
}

}  // namespace
