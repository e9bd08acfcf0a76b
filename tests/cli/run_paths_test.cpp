// The ways `run` executes a generated program: Python inside the tool, JavaScript from an unnamed
// temporary file under node, and a saved file under node or python3. Driven with program text directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "execute_entry.hpp"
#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

// Builds a request with no target set, which these tests run as in-process Python. The input path
// becomes the program's __file__ and sys.argv[0], and its stem names a saved file, so "prog.tavro"
// saves as output/prog.py.
ExecuteRequest python(std::string code, std::string input = "prog.tavro") {
  ExecuteRequest request;
  request.code = std::move(code);
  request.input = std::move(input);
  return request;
}

// Sets the target to "javascript" and leaves the input unset. A test that needs a saved file name
// sets the input itself, as the missing-node test does with "demo.tavro".
ExecuteRequest javascript(std::string code) {
  ExecuteRequest request;
  request.target = "javascript";
  request.code = std::move(code);
  return request;
}

// With no out, the saved file goes to output/<stem> with the target's extension. A given out is
// announced in normal form, so "./out//x.js" prints as "out/x.js".
ExecuteRequest saved(ExecuteRequest request, std::optional<std::string> out = std::nullopt) {
  request.save = true;
  request.out = std::move(out);
  return request;
}

// The tests use these variables to point TMPDIR at an empty folder, which they later check is
// still empty, or to point PATH at one so that node or python3 cannot be found.
RunOptions with_env(std::map<std::string, std::string> variables) {
  RunOptions options;
  options.env_set = std::move(variables);
  return options;
}

// Every run takes the temporary folder as its working directory, so relative inputs and any
// output/ folder land inside it. Options arrive by value, so the caller's copy keeps its own cwd.
// Each run's stdout starts with "before\n", written ahead of the program's own output.
ToolResult execute(const ExecuteRequest& request, const TempDir& dir, RunOptions options = {}) {
  options.cwd = dir.path();
  return run_execute_entry(request, options);
}

TEST(InProcessPython, RunsAsMainWithTheInputPathAsFileNameAfterTheToolsOutput) {
  TempDir dir;
  const std::string code =
      "import sys\n"
      "def main():\n"
      "    print(__name__, __file__, sys.argv[0])\n"
      "    print(input().upper())\n"
      "if __name__ == '__main__':\n"
      "    main()";
  RunOptions options;
  options.stdin_text = "from stdin\n";
  // The default input is replaced with a path that has a folder, to show that __file__ and argv[0]
  // keep the path exactly as given.
  auto result = execute(python(code, "demo/prog.tavro"), dir, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "before\n__main__ demo/prog.tavro demo/prog.tavro\nFROM STDIN\n");
  EXPECT_EQ(result.err, "");
}

// python3 -c is the reference. It runs under a UTF-8 locale and under the C locale, and the tool
// must match it byte for byte in each. The second literal holds raw UTF-8 bytes instead of Python
// escapes, so the program source itself also carries non-ASCII bytes.
TEST(InProcessPython, PrintsNonAsciiTextExactlyAsPython3Does) {
  TempDir dir;
  const std::string code = "print('h\\u00e9llo \\u2713 \\U0001F600 \\u65e5\\u672c')\nprint('caf\xc3\xa9')";
  RunOptions plain;
  plain.cwd = dir.path();
  auto reference = run_process("/usr/bin/env", {"python3", "-c", code}, plain);
  ASSERT_EQ(reference.status, 0) << reference.err;
  for (const char* language : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(language);
    RunOptions options = with_env({{"LC_ALL", language}, {"LANG", language}});
    options.cwd = dir.path();
    auto expected = run_process("/usr/bin/env", {"python3", "-c", code}, options);
    auto result = execute(python(code), dir, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "before\n" + expected.out);
  }
  // The reference run has no locale override, so its output is pinned to exact UTF-8 bytes. The
  // loop's own runs only have to match python3 in each locale.
  EXPECT_EQ(reference.out, "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x98\x80 \xe6\x97\xa5\xe6\x9c\xac\ncaf\xc3\xa9\n");
}

// A ValueError, or any subclass of it, becomes "Argument error: " plus its message. A missing file
// becomes "File error: " plus the exception text. Either way the status is 1, and output printed
// before the failure is kept.
TEST(InProcessPython, EscapingErrorsBecomeTheirKinds) {
  struct Case {
    const char* name;
    std::string code;
    std::string err;
  };
  const Case cases[] = {
      {"value error", "print('partial')\nint('abc')",
       "Argument error: invalid literal for int() with base 10: 'abc'\n"},
      {"value error subclass", "print('partial')\nraise UnicodeError('bad text')", "Argument error: bad text\n"},
      {"file not found", "print('partial')\nopen('no-such-file.txt')",
       "File error: [Errno 2] No such file or directory: 'no-such-file.txt'\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = execute(python(c.code), dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "before\npartial\n");
    EXPECT_EQ(result.err, c.err);
  }
}

// Any other exception gets the full report with Python's own traceback and no short kind line.
// Frame line numbers count lines of the code string, and the file name is the input path.
TEST(InProcessPython, OtherErrorsGiveTheDetailedReportWithTheTraceback) {
  TempDir dir;
  const std::string code = "def main():\n    print('partial')\n    return 1 / 0\nmain()";
  auto result = execute(python(code, "calc.tavro"), dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "before\npartial\n");
  EXPECT_NE(result.err.find("ZeroDivisionError: division by zero"), std::string::npos) << result.err;
  // The traceback names the input file and quotes the generated line that failed.
  EXPECT_NE(result.err.find("File \"calc.tavro\", line 3, in main\n    return 1 / 0"), std::string::npos)
      << result.err;
  for (const char* prefix : {"Argument error:", "File error:", "Runtime error:", "Semantic error:"}) {
    EXPECT_EQ(result.err.find(prefix), std::string::npos) << prefix;
  }
}

// --debug switches even a ValueError to the detailed traceback report, but the exit status stays
// 1.
TEST(InProcessPython, DebugReportsAValueErrorInDetailWithTheSameStatus) {
  TempDir dir;
  ExecuteRequest request = python("float('x')");
  request.debug = true;
  auto result = execute(request, dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err.find("Argument error:"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("could not convert string to float: 'x'"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Traceback (most recent call last):"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("ValueError"), std::string::npos) << result.err;
}

// The length-9 constructor keeps the trailing NUL, which a plain literal would drop. Both texts
// fail before any line runs, so stdout holds only "before\n".
TEST(InProcessPython, TextTheInterpreterRejectsIsAnUnhandledFailure) {
  TempDir dir;
  // A rejected text is never mistaken for the program's own ValueError (a null byte makes
  // compile() raise one).
  for (std::string code : {std::string("def broken(:\n    pass"), std::string("print(1)\0", 9)}) {
    auto result = execute(python(code), dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "before\n");
    EXPECT_EQ(result.err.find("Argument error:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Failure report"), std::string::npos) << result.err;
  }
}

TEST(InProcessPython, TheStandardLibraryDoesNotDependOnTheInputsFolder) {
  TempDir dir;
  // Probes the interpreter's major.minor version so that the planted folder below matches the path
  // a search would try.
  auto probe = execute(python("import sys\nprint('%d.%d' % sys.version_info[:2], end='')"), dir);
  ASSERT_EQ(probe.status, 0) << probe.err;
  // Strips the "before\n" prefix, leaving just the "X.Y" text the program printed with end=''.
  const std::string version = probe.out.substr(std::string("before\n").size());
  // Where a library would be looked for next to a program named sub/prog.tavro.
  dir.write("lib/python" + version + "/os.py", "raise SystemExit('the wrong standard library')\n");
  auto result = execute(python("import os\nprint(os.path.join('a', 'b'))", "sub/prog.tavro"), dir);
  // Status 0 and "a/b" show that the real os module loaded. The planted os.py would have raised
  // SystemExit.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "before\na/b\n");
}

TEST(JavaScriptRun, TemporaryFileWithoutANameRunsUnderNodeAndNothingIsLeft) {
  TempDir dir;
  TempDir temp;
  // node gets the program as its only argument, through a descriptor of a file that has no name in
  // the temporary folder even while node runs.
  const std::string code =
      "const fs = require('fs');\n"
      "console.log(process.argv[1].startsWith('/proc/self/fd/'), process.argv.length,\n"
      "            fs.readdirSync(process.env.TMPDIR).length);\n"
      "process.exit(3);";
  // TMPDIR is an empty folder, so a readdir count of 0 while node runs shows the program file has
  // no name there. An argv length of 2 means node plus the descriptor path only.
  auto result = execute(javascript(code), dir, with_env({{"TMPDIR", temp.path()}}));
  // A nonzero exit from node becomes the tool's status, plus one Runtime error line.
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "before\ntrue 2 0\n");
  EXPECT_EQ(result.err, "Runtime error: process exited with code 3\n");
  EXPECT_TRUE(fs::is_empty(temp.path()));
  // Without save, no output folder is created.
  EXPECT_FALSE(fs::exists(dir.path() / "output"));
}

TEST(JavaScriptRun, ChildEndedByASignalGivesTheNegativeSignalNumber) {
  TempDir dir;
  TempDir temp;
  auto result = execute(javascript("process.kill(process.pid, 'SIGKILL');"), dir,
                        with_env({{"TMPDIR", temp.path()}}));
  EXPECT_EQ(result.err, "Runtime error: process exited with code -9\n");
  // A child killed by signal 9 is reported as code -9. The tool's status is 256 - 9 = 247, which
  // is -9 reduced modulo 256.
  EXPECT_EQ(result.status, 256 - 9);
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(JavaScriptRun, MissingNodeIsAFileErrorAndWritesNothingWithoutSave) {
  TempDir dir;
  TempDir empty_path;
  TempDir temp;
  // An empty PATH folder hides node. TMPDIR is checked below to show that nothing was created
  // before the lookup failed.
  RunOptions options = with_env({{"PATH", empty_path.path()}, {"TMPDIR", temp.path()}});
  auto result = execute(javascript("console.log(1)"), dir, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "before\n");
  EXPECT_EQ(result.err, "File error: Node.js executable 'node' was not found in PATH\n");
  EXPECT_TRUE(fs::is_empty(temp.path()));
  // Both the working directory and TMPDIR stay empty, because nothing is written before node is
  // found.
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // With --save the file is written (and announced) before node is looked up.
  ExecuteRequest request = saved(javascript("console.log(1)"));
  request.input = "demo.tavro";
  result = execute(request, dir, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "before\nGenerated file: output/demo.js\n");
  EXPECT_EQ(result.err, "File error: Node.js executable 'node' was not found in PATH\n");
  // The saved file holds exactly the code, with no newline added.
  EXPECT_EQ(read_file(dir.path() / "output/demo.js"), "console.log(1)");
}

TEST(SavedRun, SavedProgramRunsAsAChildAfterTheGeneratedFileLine) {
  TempDir dir;
  // argv[1] under node ends in /out/x.js, so the saved file runs from the normalized out path.
  auto js = execute(saved(javascript("console.log('from node', process.argv[1].endsWith('/out/x.js'))"),
                          "./out//x.js"),
                    dir);
  EXPECT_EQ(js.status, 0) << js.err;
  EXPECT_EQ(js.out, "before\nGenerated file: out/x.js\nfrom node true\n");

  // Only the last extension of the input is replaced and its folder is dropped: "a/demo.v2.tavro"
  // saves as output/demo.v2.py, which python3 then gets as argv[0].
  auto py = execute(saved(python("import sys\nprint('from python', sys.argv[0])", "a/demo.v2.tavro")), dir);
  EXPECT_EQ(py.status, 0) << py.err;
  EXPECT_EQ(py.out, "before\nGenerated file: output/demo.v2.py\nfrom python output/demo.v2.py\n");
}

// A saved program runs as a python3 child. Its error stays python3's own traceback, followed by
// the tool's Runtime error line, and is not turned into an Argument error.
TEST(SavedRun, FailingSavedPythonKeepsTheInterpretersReportAndItsStatus) {
  TempDir dir;
  auto result = execute(saved(python("print('partial')\nint('abc')")), dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "before\nGenerated file: output/prog.py\npartial\n");
  EXPECT_NE(result.err.find("ValueError: invalid literal for int() with base 10: 'abc'\n"
                            "Runtime error: process exited with code 1\n"),
            std::string::npos)
      << result.err;

  // A plain sys.exit code passes through as the tool's status.
  result = execute(saved(python("import sys\nsys.exit(4)")), dir);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.err, "Runtime error: process exited with code 4\n");
}

TEST(SavedRun, MissingPython3IsAFileError) {
  TempDir dir;
  TempDir empty_path;
  // The saved Python program needs python3 from PATH, so an empty PATH gives a File error with
  // status 1.
  auto result = execute(saved(python("print(1)")), dir, with_env({{"PATH", empty_path.path()}}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "File error: Python executable 'python3' was not found in PATH\n");
}

}  // namespace
}  // namespace tavro::testing
