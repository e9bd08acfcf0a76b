// The tool under signals and in pipes, through the built binary: a signal sent to the tool while a
// program runs ends that program too, leaves no process and no temporary file behind, and gives
// the documented message and status; output into a closed pipe ends quietly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/tool.hpp"

extern char** environ;

namespace tavro::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

// The tool started with pipes for its three streams; standard input stays open and empty.
class RunningTool {
 public:
  RunningTool(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& temp_folder) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe2 failed");
    }
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "TMPDIR=", 7) != 0) env_strings.emplace_back(*e);
    }
    env_strings.push_back("TMPDIR=" + temp_folder.string());
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings{TAVRO_BINARY};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const int rc = posix_spawn(&pid_, TAVRO_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    output_ = out[0];
    errors_ = err[0];
    if (rc != 0) throw std::runtime_error(std::string("cannot start the tool: ") + std::strerror(rc));
  }
  ~RunningTool() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {input_, output_, errors_}) {
      if (fd >= 0) close(fd);
    }
  }
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  pid_t pid() const { return pid_; }

  // Reads standard output until it holds `text` (true) or ten seconds have passed (false).
  bool wait_for_output(const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (out_.find(text) == std::string::npos) {
      if (Clock::now() > deadline || read_some(output_, out_, 100) == Read::kEnd) return false;
    }
    return true;
  }

  // Closes the reading end of standard output, as `head` does when it has what it wants.
  void close_output() {
    close(output_);
    output_ = -1;
  }

  // Waits for the tool to end; the status as ToolResult gives it (128 + N for signal N).
  ToolResult finish() {
    int wait_status = 0;
    while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    ToolResult result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    while (output_ >= 0 && read_some(output_, out_, 1000) == Read::kData) {
    }
    while (read_some(errors_, err_, 1000) == Read::kData) {
    }
    result.out = out_;
    result.err = err_;
    return result;
  }

 private:
  enum class Read { kData, kNothingYet, kEnd };
  // Appends what `fd` has within `timeout_ms`.
  static Read read_some(int fd, std::string& into, int timeout_ms) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, timeout_ms) <= 0) return Read::kNothingYet;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return Read::kEnd;
    into.append(buffer, static_cast<std::size_t>(got));
    return Read::kData;
  }

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, errors_ = -1;
  std::string out_, err_;
};

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; the command name may hold spaces, so read after its last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t ppid = 0;
    if (rest >> state >> ppid && ppid == parent) children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

// True once `pid` has ended (a zombie that nobody reaps counts as ended), within five seconds.
bool ends_soon(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    if (rest >> state && state == "Z") return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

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
