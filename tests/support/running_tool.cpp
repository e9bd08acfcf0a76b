/*
 * Starts the built tool with a pipe for each of its three streams and TMPDIR overridden, and keeps
 * the child's pid and the parent's ends of the pipes as shared state. `read_some` polls the two
 * reading ends, appends what arrives to the output and error buffers, and closes a descriptor once
 * it reaches its end. `wait_for`, `read_for` and `finish` are all loops over `read_some`. `finish`
 * reaps the child and then drains the streams for up to two seconds, while the destructor kills
 * and reaps a child that was never finished. The free functions read /proc to find child processes
 * and whether a process has ended, and list folder contents.
 */
#include "support/running_tool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tavro::testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Counts non-overlapping matches, because the search resumes after the end of each one: "aaa"
// holds "aa" once.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace

RunningTool::RunningTool(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& temp_folder) {
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the child from inheriting the ends it should not hold. The descriptors that
  // dup2 places on 0, 1 and 2 lose that flag, so only those reach the tool. A stray copy of a
  // write end would keep the parent from ever seeing end of file.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    // Drops any inherited TMPDIR, so the environment holds exactly one entry, the one appended
    // below.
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
  // The parent closes the child's ends, so end of file arrives on output and error once the tool
  // and anything it started exit. The write end of standard input stays open, so the tool's input
  // never ends.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  input_ = in[1];
  output_ = out[0];
  errors_ = err[0];
  // posix_spawn returns the error number itself rather than setting errno, so `rc` goes straight
  // to strerror.
  if (rc != 0) {
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start the tool: ") + std::strerror(rc));
  }
}

RunningTool::~RunningTool() {
  // `pid_` is positive only while the child has not been reaped; `finish` resets it, so the
  // destructor kills only a child still running.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {input_, output_, errors_}) {
    if (fd >= 0) close(fd);
  }
}

bool RunningTool::read_some(int timeout_ms) {
  // poll ignores negative descriptors and reports no events for them, so a stream that has already
  // been closed is skipped.
  pollfd waiting[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  if (output_ < 0 && errors_ < 0) return false;
  // A timeout or a poll failure still returns true, because the streams have not ended and callers
  // simply loop again.
  if (poll(waiting, 2, timeout_ms) <= 0) return true;
  std::string* into[2] = {&out_, &err_};
  int* fds[2] = {&output_, &errors_};
  for (int i = 0; i < 2; ++i) {
    if (waiting[i].revents == 0) continue;
    char buffer[4096];
    // A read of 0 after POLLHUP means end of file. Any error other than EINTR also closes the
    // stream, while EINTR leaves it open for the next call.
    const ssize_t got = read(*fds[i], buffer, sizeof buffer);
    if (got > 0) {
      into[i]->append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      close(*fds[i]);
      *fds[i] = -1;
    }
  }
  return true;
}

bool RunningTool::wait_for(const std::string& stream, const std::string& text, std::size_t count) {
  // `seen` is a reference to the member buffer, so it grows as `read_some` appends to it inside
  // the loop.
  const std::string& seen = stream == "out" ? out_ : err_;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (occurrences(seen, text) < count) {
    // Gives up at the ten-second deadline, or as soon as both streams have ended without enough
    // matches.
    if (Clock::now() > deadline || !read_some(100)) return false;
  }
  return true;
}

bool RunningTool::wait_for_output(const std::string& text, std::size_t count) { return wait_for("out", text, count); }

bool RunningTool::wait_for_error(const std::string& text, std::size_t count) { return wait_for("err", text, count); }

void RunningTool::read_for(int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Waits at least 1 ms, because a zero poll timeout returns at once and would spin. Once both
    // streams have ended, it sleeps out the rest of the period so the call still lasts
    // `milliseconds`.
    if (!read_some(static_cast<int>(std::max<long long>(left, 1)))) {
      std::this_thread::sleep_until(deadline);
      break;
    }
  }
}

void RunningTool::close_output() {
  // After this, writes by the tool to standard output fail with EPIPE and raise SIGPIPE by
  // default. `read_some` skips the descriptor because it is now -1.
  close(output_);
  output_ = -1;
}

ToolResult RunningTool::finish() {
  int wait_status = 0;
  // Retries when a signal interrupts the wait.
  while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  ToolResult result;
  // A signal death maps to 128 plus the signal number, so SIGKILL (9) gives 137.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  // The streams end with the tool, unless something it started still holds them.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while ((output_ >= 0 || errors_ >= 0) && Clock::now() < deadline) read_some(100);
  result.out = out_;
  result.err = err_;
  return result;
}

std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  // Only the all-digit names in /proc are processes.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process can end between the listing and this read, in which case its stat file is gone and
    // it is skipped.
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; the command name may hold spaces, so read after its last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t ppid = 0;
    // After the last ')' come the state and then the parent id: "123 (a b) S 45 ..." gives state
    // "S" and parent 45.
    if (rest >> state >> ppid && ppid == parent) children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

std::vector<pid_t> descendants_of(pid_t ancestor) {
  std::vector<pid_t> found = children_of(ancestor);
  // Indexing rather than iterators, because `found` grows during the loop. Each newly found child
  // is visited in turn, breadth first.
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (pid_t child : children_of(found[i])) found.push_back(child);
  }
  return found;
}

bool ends_soon(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // A missing stat file means the process is gone and already reaped.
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
  // Sorted because directory_iterator gives no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tavro::testing
