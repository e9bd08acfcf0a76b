#include "cli/processes.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "cli/errors.hpp"

extern char** environ;

namespace tavro::cli {

std::optional<std::string> find_executable(std::string_view name) {
  const char* search_path = std::getenv("PATH");
  if (search_path == nullptr || name.empty()) return std::nullopt;
  const std::string_view directories = search_path;
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string_view::npos) end = directories.size();
    std::string directory(directories.substr(start, end - start));
    start = end + 1;
    const std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + std::string(name);
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

namespace {

// The child that signals are passed on to while run_child waits; 0 when there is none.
volatile sig_atomic_t running_child = 0;

void pass_on(int signal) {
  const pid_t child = running_child;
  if (child > 0) ::kill(child, signal);
}

// What ends a command-line program from a terminal or a supervisor.
constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kPassedOnCount = sizeof kPassedOn / sizeof kPassedOn[0];

// In the child between fork and exec: only async-signal-safe calls. Reports a failed exec through
// `report_fd` and ends.
[[noreturn]] void become_child(const char* executable, char* const* argv, const bool* passed_on,
                               const sigset_t& mask, pid_t parent, int shared_fd, int report_fd) {
  // Default actions for the signals the tool passes on (ignored ones stay ignored, as the tool
  // found them), set before they are unblocked, so none is lost between fork and exec.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (std::size_t i = 0; i < kPassedOnCount; ++i) {
    if (passed_on[i]) ::sigaction(kPassedOn[i], &default_action, nullptr);
  }
  // The child must not outlive the tool, even when the tool is killed without a chance to pass
  // a signal on. The parent test closes the window in which the tool died before the request.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  if (shared_fd >= 0) ::fcntl(shared_fd, F_SETFD, 0);
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::execve(executable, argv, environ);
  const int error = errno;
  while (::write(report_fd, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

}  // namespace

int run_child(const std::string& executable, const std::vector<std::string>& arguments, int shared_fd) {
  // The headings printed so far must come before anything the child writes to the same stream.
  std::fflush(nullptr);

  std::vector<std::string> owned(arguments);
  std::vector<char*> argv;
  for (auto& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    throw std::runtime_error("Cannot start '" + executable + "': " + std::strerror(errno));
  }

  // The signals stay blocked until the handler knows the child, and the handler is installed only
  // for signals the tool did not find ignored.
  sigset_t held, mask;
  sigemptyset(&held);
  for (int signal : kPassedOn) sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, &mask);
  struct sigaction forward {}, previous[kPassedOnCount];
  forward.sa_handler = pass_on;
  sigemptyset(&forward.sa_mask);
  forward.sa_flags = SA_RESTART;
  bool passed_on[kPassedOnCount];
  for (std::size_t i = 0; i < kPassedOnCount; ++i) {
    ::sigaction(kPassedOn[i], nullptr, &previous[i]);
    passed_on[i] = previous[i].sa_handler != SIG_IGN;
    if (passed_on[i]) ::sigaction(kPassedOn[i], &forward, nullptr);
  }

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) become_child(executable.c_str(), argv.data(), passed_on, mask, parent, shared_fd, report[1]);
  const int fork_error = errno;
  ::close(report[1]);
  if (pid > 0) running_child = pid;
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);

  int exec_error = 0;
  int wait_status = 0;
  bool waited = false;
  if (pid > 0) {
    ssize_t got = 0;
    while ((got = ::read(report[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof exec_error)) exec_error = 0;
    while (!(waited = ::waitpid(pid, &wait_status, 0) == pid) && errno == EINTR) {
    }
  }
  const int wait_error = errno;
  ::close(report[0]);

  ::sigprocmask(SIG_BLOCK, &held, nullptr);
  running_child = 0;
  for (std::size_t i = 0; i < kPassedOnCount; ++i) {
    if (passed_on[i]) ::sigaction(kPassedOn[i], &previous[i], nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);

  if (pid < 0) throw std::runtime_error("Cannot start '" + executable + "': " + std::strerror(fork_error));
  if (exec_error != 0) {
    throw std::runtime_error("Cannot start '" + executable + "': " + std::strerror(exec_error));
  }
  if (!waited) throw std::runtime_error("Cannot wait for '" + executable + "': " + std::strerror(wait_error));
  if (WIFSIGNALED(wait_status)) return -WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

UnnamedProgramFile::UnnamedProgramFile(std::string_view content) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) throw FileAccessError("Cannot find the temporary folder: " + error.message());
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, removed as soon as it is open.
    std::string pattern = (folder / "tavro-XXXXXX.js").string();
    fd_ = ::mkostemps(pattern.data(), 3, O_CLOEXEC);
    if (fd_ >= 0) ::unlink(pattern.c_str());
  }
  if (fd_ < 0) {
    throw FileAccessError("Cannot create a temporary file in '" + folder.string() + "': " + std::strerror(errno));
  }
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd_, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int write_error = errno;
      ::close(fd_);
      throw FileAccessError("Cannot write a temporary file in '" + folder.string() + "': " +
                            std::strerror(write_error));
    }
    done += static_cast<std::size_t>(put);
  }
}

UnnamedProgramFile::~UnnamedProgramFile() { ::close(fd_); }

std::string UnnamedProgramFile::path() const { return "/proc/self/fd/" + std::to_string(fd_); }

}  // namespace tavro::cli
