// `--watch` through the built binary: each change to the program or a file it imports (saved in
// place, in a burst, or by renaming a new file over the old one) gives one new round that ends the
// running one first; errors are reported and the watch goes on; Ctrl-C ends it with the status and
// line of a plain command and leaves no process and no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/running_tool.hpp"
#include "support/tool.hpp"

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;

const std::string kInterrupted = "Interrupted: the program was stopped by SIGINT (Ctrl-C)\n";

// Prints a line, then waits for input that never comes: a round still running at each change.
std::string waiting_main(const std::string& word) {
  return "import \"greeting\";\n"
         "print(\"" + word + " \" + greeting());\n"
         "let answer: string = input();\n"
         "print(\"got \" + answer);\n";
}

std::string greeting(const std::string& word) {
  return "func greeting(): string {\n    return \"" + word + "\";\n}\n";
}

// The output with each round's time written as HH:MM:SS.
std::string without_times(const std::string& text) {
  static const std::regex kTime("=== [0-9]{2}:[0-9]{2}:[0-9]{2} ");
  return std::regex_replace(text, kTime, "=== HH:MM:SS ");
}

void remember(std::set<pid_t>& seen, pid_t tool) {
  for (pid_t pid : descendants_of(tool)) seen.insert(pid);
}

TEST(Watch, RunsAgainOnEachChangeOfTheProgramOrAnImportAndCtrlCLeavesNothingBehind) {
  struct Case {
    const char* target;
    int status;       // after Ctrl-C, as a plain run gives it
    std::string err;  // the same
  };
  const Case cases[] = {
      {"python", 1, kInterrupted},
      {"js", 256 - SIGINT, "Runtime error: process exited with code -2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TempDir dir;
    TempDir temp;
    dir.write("main.tavro", waiting_main("one"));
    dir.write("greeting.tavro", greeting("hello"));
    RunningTool tool({"run", "main.tavro", "--watch", "--target", c.target}, dir.path(), temp.path());
    ASSERT_TRUE(tool.wait_for_output("one hello\n")) << tool.output() << tool.errors();
    std::set<pid_t> seen;
    remember(seen, tool.pid());
    const std::set<pid_t> first_round = seen;
    EXPECT_FALSE(first_round.empty());

    // A burst of saves in place: one round, which ends the waiting one first.
    for (const char* word : {"two", "three", "four"}) {
      write_file(dir.path() / "main.tavro", waiting_main(word));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(tool.wait_for_output("four hello\n")) << tool.output() << tool.errors();
    for (pid_t pid : first_round) EXPECT_TRUE(ends_soon(pid)) << "process " << pid;
    remember(seen, tool.pid());

    // The imported file replaced by a rename, as many editors save.
    write_file(dir.path() / "greeting.tavro.new", greeting("world"));
    fs::rename(dir.path() / "greeting.tavro.new", dir.path() / "greeting.tavro");
    ASSERT_TRUE(tool.wait_for_output("four world\n")) << tool.output() << tool.errors();
    remember(seen, tool.pid());
    tool.read_for(400);  // no further round comes
    EXPECT_TRUE(listing(temp.path()).empty());  // not even while the program runs

    ASSERT_EQ(kill(tool.pid(), SIGINT), 0);
    const ToolResult result = tool.finish();
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(without_times(result.out),
              "\n=== Execution ===\none hello\n"
              "\n=== HH:MM:SS main.tavro changed ===\n"
              "\n=== Execution ===\nfour hello\n"
              "\n=== HH:MM:SS greeting.tavro changed ===\n"
              "\n=== Execution ===\nfour world\n");
    for (pid_t pid : seen) EXPECT_TRUE(ends_soon(pid)) << "process " << pid;
    EXPECT_TRUE(listing(temp.path()).empty());
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"greeting.tavro", "main.tavro"}));
  }
}

TEST(Watch, CompileReportsEachErrorAndGoesOnUntilTheFixedBuildAndAfter) {
  TempDir dir;
  TempDir temp;
  const std::string main = "import \"lib\";\nprint(twice(21));\n";
  dir.write("main.tavro", main);
  RunningTool tool({"compile", "main.tavro", "--watch"}, dir.path(), temp.path());
  ASSERT_TRUE(tool.wait_for_error("Module not found: 'lib'")) << tool.errors();
  std::set<pid_t> seen;
  remember(seen, tool.pid());

  // The missing module written, with an error of its own.
  dir.write("lib.tavro", "func twice(n: int): int {\n    return n * \"2\";\n}\n");
  ASSERT_TRUE(tool.wait_for_error("Semantic error: ", 2)) << tool.errors();
  remember(seen, tool.pid());

  // Fixed in the imported file.
  write_file(dir.path() / "lib.tavro", "func twice(n: int): int {\n    return n * 2;\n}\n");
  ASSERT_TRUE(tool.wait_for_output("No output file was generated.\n")) << tool.output() << tool.errors();
  remember(seen, tool.pid());

  // Broken again in the program itself, then Ctrl-C while the watch waits.
  write_file(dir.path() / "main.tavro", "import \"lib\";\nprint(twice(21);\n");
  ASSERT_TRUE(tool.wait_for_error("Syntax error:\n")) << tool.errors();
  tool.read_for(300);
  ASSERT_EQ(kill(tool.pid(), SIGINT), 0);
  const ToolResult result = tool.finish();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(without_times(result.out),
            "\n=== HH:MM:SS lib.tavro changed ===\n"
            "\n=== HH:MM:SS lib.tavro changed ===\n"
            "\nNo output file was generated.\n"
            "\n=== HH:MM:SS main.tavro changed ===\n");
  EXPECT_TRUE(result.err.starts_with("Semantic error: ")) << result.err;
  EXPECT_NE(result.err.find("Syntax error:\n"), std::string::npos) << result.err;
  EXPECT_TRUE(result.err.ends_with("\n" + kInterrupted)) << result.err;
  for (pid_t pid : seen) EXPECT_TRUE(ends_soon(pid)) << "process " << pid;
  EXPECT_TRUE(listing(temp.path()).empty());
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"lib.tavro", "main.tavro"}));
}

}  // namespace
}  // namespace tavro::testing
