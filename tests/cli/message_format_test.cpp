// --message-format json: one JSON object per diagnostic on standard error, in the file the
// diagnostic is in, with the statuses and standard output of the text format.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/arguments.hpp"
#include "support/tool.hpp"

namespace tavro::testing {
namespace {

using nlohmann::json;

// Parses each line of the text as one JSON value; json::parse throws on any line that is not valid
// JSON, which fails the test.
std::vector<json> json_lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(json::parse(line));
  return lines;
}

TEST(MessageFormat, EachDiagnosticIsOneJsonLineInTheFileItIsIn) {
  TempDir dir;
  // The absolute path of main.tavro, which replaces {main} in the expected lines.
  const std::string main = dir.path() / "main.tavro";
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;  // main.tavro and what it imports
    std::string expected;                      // the JSON lines, {dir} standing for the folder
  };
  // Columns count code points and end_column is one past the last character. In the second case, é
  // and the emoji count as one column each, so 'count' spans columns 19 to 24; counting bytes
  // would give column 23. In the last case, `let s = "` is nine bytes, so 0xff sits at byte offset
  // 9. That case has no position, giving null line and column and no end fields.
  const Case cases[] = {
      {"two syntax errors, each with its end",
       {{"main.tavro", "let a = 1;\nlet b: int = ;\nprint(a;\n"}},
       R"j({"file":"{main}","line":2,"column":14,"end_line":2,"end_column":15,"severity":"error","kind":"syntax","message":"Unexpected token ';'. Expected one of: BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, NAME, NOT, NULL, NUMBER, STRING, THIS, TRUE"}
{"file":"{main}","line":3,"column":8,"end_line":3,"end_column":9,"severity":"error","kind":"syntax","message":"Unexpected token ';'. Expected one of: AMPAMP, AND, DOT, EQEQ, LESSEQ, LESSTHAN, LPAR, LSQB, MINUS, MOREEQ, MORETHAN, NOTEQ, OR, PERCENT, PIPEPIPE, PLUS, QMARK, QQ, RPAR, SLASH, STAR"}
)j"},
      {"a semantic error after non-ASCII text, columns in code points",
       {{"main.tavro", "let s = \"\xc3\xa9\xf0\x9f\x98\x80\"; let count: int = s;\n"}},
       R"j({"file":"{main}","line":1,"column":19,"end_line":1,"end_column":24,"severity":"error","kind":"semantic","message":"Cannot initialize 'count' of type int with string"}
)j"},
      {"an undeclared name inside an interpolation, at its place after non-ASCII text",
       {{"main.tavro", "let total = 3;\n\nprint(\"\xc3\xa9\xf0\x9f\x98\x80 ${ total + totl }\");\n"}},
       R"j({"file":"{main}","line":3,"column":22,"end_line":3,"end_column":26,"severity":"error","kind":"semantic","message":"Undeclared variable: 'totl'"}
)j"},
      {"a syntax error inside an imported file",
       {{"main.tavro", "import \"lib/util\";\nprint(1);\n"},
        {"lib/util.tavro", "func f() {\n  return 1 +;\n}\n"}},
       R"j({"file":"{dir}/lib/util.tavro","line":2,"column":13,"end_line":2,"end_column":14,"severity":"error","kind":"syntax","message":"Unexpected token ';'. Expected one of: BANG, FALSE, LBRACE, LPAR, LSQB, MINUS, NAME, NOT, NULL, NUMBER, STRING, THIS, TRUE"}
)j"},
      {"a type error inside an imported file",
       {{"main.tavro", "import \"lib/util\";\nprint(f(1));\n"},
        {"lib/util.tavro", "func f(a: int): int {\n  return a + \"x\";\n}\n"}},
       R"j({"file":"{dir}/lib/util.tavro","line":2,"column":10,"end_line":2,"end_column":11,"severity":"error","kind":"semantic","message":"Incompatible return type: expected int but got string"}
)j"},
      {"an import cycle, at the import that closes it",
       {{"main.tavro", "import \"a\";\n"}, {"a.tavro", "\n  import \"main\";\n"}},
       R"j({"file":"{dir}/a.tavro","line":2,"column":10,"end_line":2,"end_column":16,"severity":"error","kind":"semantic","message":"Import cycle detected: {dir}/main.tavro -> {dir}/a.tavro -> {dir}/main.tavro"}
)j"},
      {"an imported file that is not UTF-8",
       {{"main.tavro", "import \"bad\";\n"}, {"bad.tavro", "let s = \"\xff\";\n"}},
       R"j({"file":"{dir}/bad.tavro","line":null,"column":null,"severity":"error","kind":"argument","message":"Cannot decode '{dir}/bad.tavro' as UTF-8: invalid start byte 0xff at byte offset 9 (line 1)"}
)j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so files written for an earlier case, such as
    // lib/util.tavro, cannot be imported by a later one.
    std::filesystem::remove_all(dir.path());
    for (const auto& [name, text] : c.files) dir.write(name, text);
    std::string expected = c.expected;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{main}", main}, {"{dir}", dir.path()}}) {
      // The search resumes after the inserted value, so a value that itself contains the key is
      // never replaced again and cannot loop forever.
      for (std::size_t at = expected.find(key); at != std::string::npos;
           at = expected.find(key, at + value.size())) {
        expected.replace(at, key.size(), value);
      }
    }
    // The plain run is the reference: JSON mode must give the same status and standard output, and
    // it changes only standard error.
    const ToolResult plain = run_tavro({"compile", main});
    const ToolResult result = run_tavro({"compile", main, "--message-format", "json"});
    EXPECT_EQ(result.err, expected);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(result.out, plain.out);
    // Also parses every line, which fails the test if any line of either text is not valid JSON.
    EXPECT_EQ(json_lines(result.err).size(), json_lines(expected).size());
  }
}

TEST(MessageFormat, OtherFailuresKeepTheirStatusesAndSuccessPrintsNothing) {
  TempDir dir;
  // --mes=json depends on a unique option prefix with an attached value; a missing input becomes a
  // file diagnostic whose line is null.
  const auto missing = run_tavro({"compile", (dir.path() / "missing.tavro").string(), "--mes=json"});
  EXPECT_EQ(missing.status, 1);
  const auto line = json::parse(missing.err);
  EXPECT_EQ(line["kind"], "file");
  EXPECT_EQ(line["line"], nullptr);
  EXPECT_EQ(line["message"], "File does not exist: " + (dir.path() / "missing.tavro").string());

  const auto program = dir.write("fine.tavro", "print(7 / 0);\n");
  // The division by zero is only compiled here, not run, so compilation succeeds and JSON mode
  // leaves standard error empty.
  const auto fine = run_tavro({"compile", program.string(), "--message-format=json", "--show-python"});
  const auto fine_plain = run_tavro({"compile", program.string(), "--show-python"});
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
  EXPECT_EQ(fine.out, fine_plain.out);

  // A program that fails when run under node keeps the child's status.
  const auto failing = dir.write(
      "fails.tavro",
      "let xs: list<int> = [];\nprint(xs[3] + 1);\nlet d: dict<string, int> = {};\nprint(d[\"k\"]);\n");
  const auto plain_run = run_tavro({"run", failing.string(), "--target", "js"});
  const auto json_run = run_tavro({"run", failing.string(), "--target", "js", "--message-format", "json"});
  EXPECT_EQ(json_run.status, plain_run.status);
  // The runtime diagnostic is checked only when node exits non-zero; it is read from the last '{'
  // in standard error.
  if (plain_run.status != 0) {
    EXPECT_EQ(json::parse(json_run.err.substr(json_run.err.rfind('{')))["kind"], "runtime");
  }

  const auto bad = run_tavro({"compile", program.string(), "--message-format", "xml"});
  // An unknown format is an argument error with status 2, and the message lists the allowed
  // choices.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("argument --message-format: invalid choice: 'xml' (choose from 'human', 'json')"),
            std::string::npos);
}

TEST(MessageFormat, TheOtherOptionsKeepTheirShortestPrefixes) {
  // --s would match both --save and --show-python, so those need two letters; adding
  // --message-format must leave --m and every other prefix here unambiguous.
  const auto outcome = cli::parse_arguments(
      {"compile", "a.tavro", "--o", "x.py", "--sh", "--sa", "--d", "--t", "js", "--m", "json"}, "tavro");
  ASSERT_EQ(outcome.kind, cli::ArgumentOutcome::Kind::kParsed) << outcome.text;
  EXPECT_EQ(outcome.arguments.out, "x.py");
  EXPECT_TRUE(outcome.arguments.show_python);
  EXPECT_TRUE(outcome.arguments.save);
  EXPECT_TRUE(outcome.arguments.debug);
  EXPECT_EQ(outcome.arguments.target, "js");
  EXPECT_TRUE(outcome.arguments.json_messages);
  // json_messages stays false when the option is absent.
  EXPECT_FALSE(cli::parse_arguments({"run", "a.tavro"}, "tavro").arguments.json_messages);
}

}  // namespace
}  // namespace tavro::testing
