// The tool under signals and in pipes, through the built binary: a signal sent to the tool while a
// program runs ends that program too, leaves no process and no temporary file behind, and gives
// the documented message and status; output into a closed pipe ends quietly.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/running_tool.hpp"
#include "support/tool.hpp"

namespace tavro::testing {
namespace {

// Prints a line, then waits for a line of input that never comes.
const char* const kWaitingProgram =
    "print(\"ready\");\n"
    "let answer: string = input();\n"
    "print(\"got \" + answer);\n";

// Prints far more than a pipe holds.
const char* const kChattyProgram =
    "func main() {\n"
    "    let i: int = 0;\n"
    "    while (i < 200000) {\n"
    "        print(\"line ${i}\");\n"
    "        i = i + 1;\n"
    "    }\n"
    "}\n";

TEST(Signals, ASignalToTheToolEndsTheProgramAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::vector<std::string> extra_args;
    int signal;
    int status;       // as ToolResult gives it
    std::string err;  // exact, or the start of the report under --debug
  };
  const std::string interrupted = "Interrupted: the program was stopped by SIGINT (Ctrl-C)\n";
  const Case cases[] = {
      // node is ended by the signal passed on to it: the child's -N gives 256 - N.
      {"js SIGTERM",
       {"--target", "js"},
       SIGTERM,
       256 - SIGTERM,
       "Runtime error: process exited with code -15\n"},
      {"js SIGHUP", {"--target", "js"}, SIGHUP, 256 - SIGHUP, "Runtime error: process exited with code -1\n"},
      {"js SIGINT", {"--target", "js"}, SIGINT, 256 - SIGINT, "Runtime error: process exited with code -2\n"},
      // Killed outright, the tool cannot pass anything on: the system ends node.
      {"js SIGKILL", {"--target", "js"}, SIGKILL, 128 + SIGKILL, ""},
      // In-process Python: Ctrl-C is one short line; the traceback only with --debug.
      {"python SIGINT", {}, SIGINT, 1, interrupted},
      {"python SIGINT --debug", {"--debug"}, SIGINT, 1, "=== Failure report ===\nKind: interrupted"},
      {"python SIGTERM", {}, SIGTERM, 128 + SIGTERM, ""},
      {"python SIGHUP", {}, SIGHUP, 128 + SIGHUP, ""},
      // A saved program under python3 is a child like node.
      {"saved python SIGTERM",
       {"--save"},
       SIGTERM,
       256 - SIGTERM,
       "Runtime error: process exited with code -15\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempDir temp;
    dir.write("wait.tavro", kWaitingProgram);
    std::vector<std::string> args{"run", "wait.tavro"};
    args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
    RunningTool tool(args, dir.path(), temp.path());
    ASSERT_TRUE(tool.wait_for_output("ready\n"));
    const std::vector<pid_t> children = children_of(tool.pid());
    EXPECT_TRUE(listing(temp.path()).empty());  // not even while the program runs
    ASSERT_EQ(kill(tool.pid(), c.signal), 0);
    const ToolResult result = tool.finish();
    EXPECT_EQ(result.status, c.status);
    if (c.extra_args.size() == 1 && c.extra_args[0] == "--debug") {
      EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
      EXPECT_NE(result.err.find("Traceback (most recent call last):"), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("KeyboardInterrupt"), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(result.out.find("got"), std::string::npos);
    for (pid_t child : children) EXPECT_TRUE(ends_soon(child)) << "child " << child;
    EXPECT_TRUE(listing(temp.path()).empty());
    std::vector<std::string> expected_files{"wait.tavro"};
    if (c.extra_args.size() == 1 && c.extra_args[0] == "--save")
      expected_files.insert(expected_files.begin(), "output");
    EXPECT_EQ(listing(dir.path()), expected_files);
    EXPECT_EQ(read_file(dir.path() / "wait.tavro"), kWaitingProgram);
  }
}

TEST(Pipes, OutputIntoAClosedPipeEndsQuietlyOnBothTargets) {
  struct Case {
    const char* target;
    int status;
  };
  // As other command-line programs: the signal for a closed pipe ends the tool, without a word.
  // node ends by itself, quietly, when its output is gone.
  const Case cases[] = {{"python", 128 + SIGPIPE}, {"js", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    TempDir dir;
    TempDir temp;
    dir.write("chatty.tavro", kChattyProgram);
    RunningTool tool({"run", "chatty.tavro", "--quiet", "--target", c.target}, dir.path(), temp.path());
    ASSERT_TRUE(tool.wait_for_output("line 0\n"));
    tool.close_output();
    const ToolResult result = tool.finish();
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(listing(temp.path()).empty());
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"chatty.tavro"});
  }
}

}  // namespace
}  // namespace tavro::testing
