#include "cli/watch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "cli/errors.hpp"
#include "cli/file_watch.hpp"
#include "build/paths.hpp"
#include "cli/source_files.hpp"

namespace tavro::cli {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A burst of saves (an editor writing in steps, several files saved at once) makes one round: it
// starts once no change has come for kQuiet, or kLongest after the first change.
constexpr auto kQuiet = std::chrono::milliseconds(150);
constexpr auto kLongest = std::chrono::milliseconds(1000);
// How long a round that was asked to end may take before it is killed outright.
constexpr auto kGrace = std::chrono::milliseconds(2000);

// The signals that end a command from a terminal or a supervisor.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

constexpr const char* kInterruptedLine = "Interrupted: the program was stopped by SIGINT (Ctrl-C)\n";

// In a round's process: where it reports to the watch, in records of a kind letter, a text and a
// NUL: "F" and the absolute path of each source file it is about to read, "S" and the number of
// the keyboard's signal (Ctrl-C, Ctrl-\) that stopped the program (its failure line is then
// already printed).
int report_fd = -1;

void send_record(char kind, const std::string& text) {
  std::string record(1, kind);
  record += text;
  record += '\0';
  std::size_t done = 0;
  while (done < record.size()) {
    const ssize_t put = ::write(report_fd, record.data() + done, record.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return;  // the watch is gone; the round ends with it
    done += static_cast<std::size_t>(put);
  }
}

bool is_keyboard_signal(int signal) { return signal == SIGINT || signal == SIGQUIT; }

void report_source_read(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  send_record('F', (error ? fs::path(path) : absolute).lexically_normal().string());
}

void print_out(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void print_error(const std::string& text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// "HH:MM:SS" in local time.
std::string clock_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (::localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// The paths under which a build's read of `path` (absolute and normal) is watched: the path, and
// the file at the end of its links, whose folder sees the saves made through a link.
void add_watched(std::set<std::string>& paths, const std::string& path) {
  paths.insert(path);
  std::error_code error;
  const fs::path real = fs::weakly_canonical(path, error);
  if (!error) paths.insert(real.string());
}

// What the watch waits for and what it holds; ends every round it started and gives the terminal
// back however it ends.
class Watch {
 public:
  Watch(const std::string& input, const std::function<void()>& action,
        const std::function<int(const std::function<void()>&)>& guarded)
      : action_(action), guarded_(guarded) {
    std::error_code error;
    const std::string typed = normalize_path_text(input);
    const fs::path absolute = fs::absolute(typed, error);
    main_ = (error ? fs::path(typed) : absolute).lexically_normal().string();
    main_shown_ = typed;
    fs::path folder = fs::current_path(error);
    if (!error) folder_ = folder.string();
    add_watched(watched_, main_);
    files_.watch(watched_, main_);

    // The ending signals and the end of a round arrive through a descriptor, so that the watch
    // waits for them together with the changes; SIGTTOU is held so that the watch can take the
    // terminal back from a round.
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kEndingSignals) sigaddset(&held, signal);
    sigaddset(&held, SIGCHLD);
    sigset_t also_terminal = held;
    sigaddset(&also_terminal, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &also_terminal, &original_mask_);
    signals_fd_ = ::signalfd(-1, &held, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals_fd_ < 0) throw std::runtime_error(std::string("Cannot watch for signals: ") + std::strerror(errno));

    terminal_ = ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();

    // Set by the watch before it ends a round for a change, so that the round ends without a word.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                          -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error(std::string("Cannot share memory: ") + std::strerror(errno));
    superseded_ = new (shared) std::atomic<int>(0);
  }

  ~Watch() {
    if (child_ > 0) {
      ::kill(-child_, SIGKILL);
      take_terminal_back();
      while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    if (report_read_ >= 0) ::close(report_read_);
    ::munmap(superseded_, sizeof(std::atomic<int>));
    ::close(signals_fd_);
    // The signals stay held: the command ends with the watch, and a second Ctrl-C pressed in the
    // meantime must not change how it ends.
  }

  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  int run() {
    start_round();
    for (;;) {
      wait_for_events();
      if (ending_signal_ != 0 && child_ == 0) return finish();
      const auto now = Clock::now();
      if (child_ > 0 && kill_at_ && now >= *kill_at_) {
        ::kill(-child_, SIGKILL);
        kill_at_.reset();
      }
      if (!changed_ || ending_signal_ != 0) continue;
      if (now < quiet_until_ && now < burst_started_ + kLongest) continue;
      if (child_ > 0) {
        if (!superseding_) supersede_round();
        continue;
      }
      print_out("\n=== " + clock_time() + " " + shown(*changed_) + " changed ===\n");
      changed_.reset();
      start_round();
    }
  }

 private:
  // A path as the user sees it: from the working folder when it lies inside it.
  std::string shown(const std::string& path) const {
    if (path.empty() || path == main_) return main_shown_;
    if (!folder_.empty()) {
      const fs::path relative = fs::path(path).lexically_relative(folder_);
      if (!relative.empty() && relative.begin()->string() != "..") return relative.string();
    }
    return path;
  }

  void start_round() {
    std::fflush(nullptr);
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
      throw std::runtime_error(std::string("Cannot start a round: ") + std::strerror(errno));
    }
    superseded_->store(0);
    superseding_ = false;
    keyboard_signal_ = 0;
    round_paths_.clear();
    report_buffer_.clear();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipe_ends[0]);
      become_round(pipe_ends[1], parent);
    }
    const int fork_error = errno;
    ::close(pipe_ends[1]);
    if (pid < 0) {
      ::close(pipe_ends[0]);
      throw std::runtime_error(std::string("Cannot start a round: ") + std::strerror(fork_error));
    }
    // Only the watch's end waits for nothing: the round writes to a full pipe until it is read.
    ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    // Also here, so that neither the terminal nor a signal reaches the round before it has a group.
    ::setpgid(pid, pid);
    if (terminal_) ::tcsetpgrp(STDIN_FILENO, pid);
    child_ = pid;
    report_read_ = pipe_ends[0];
    kill_at_.reset();
  }

  // The round's process: a group of its own, the terminal's foreground while it runs, the signal
  // mask the tool started with, the command reported as usual.
  [[noreturn]] void become_round(int report, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    ::setpgid(0, 0);
    if (terminal_) ::tcsetpgrp(STDIN_FILENO, ::getpid());
    ::close(signals_fd_);
    ::close(files_.descriptor());
    report_fd = report;
    ::sigprocmask(SIG_SETMASK, &original_mask_, nullptr);
    set_source_read_listener(report_source_read);
    int status = 1;
    try {
      status = guarded_([this] { run_action(); });
    } catch (...) {
    }
    std::fflush(nullptr);
    ::_exit(status);
  }

  void run_action() {
    try {
      action_();
    } catch (const PythonInterrupted&) {
      leave_quietly_if_superseded();
      send_record('S', std::to_string(SIGINT));
      throw;
    } catch (const ChildProcessError& e) {
      leave_quietly_if_superseded();
      if (is_keyboard_signal(-e.code())) send_record('S', std::to_string(-e.code()));
      throw;
    } catch (...) {
      leave_quietly_if_superseded();
      throw;
    }
  }

  void leave_quietly_if_superseded() {
    if (superseded_->load() == 0) return;
    std::fflush(nullptr);
    ::_exit(1);
  }

  // A change came while the round runs: it ends (its whole group), quietly.
  void supersede_round() {
    superseding_ = true;
    superseded_->store(1);
    signal_round(SIGTERM);
  }

  void signal_round(int signal) {
    ::kill(-child_, signal);
    ::kill(-child_, SIGCONT);  // a stopped process takes the signal only once it runs
    if (!kill_at_) kill_at_ = Clock::now() + kGrace;
  }

  // When the round holds the terminal.
  void take_terminal_back() {
    if (terminal_ && ::tcgetpgrp(STDIN_FILENO) == child_) ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  }

  // Ctrl-Z stopped the round (its whole group): the watch stops too, so that the shell sees the
  // command stopped as any other, and once continued in the foreground (`fg`) it continues the
  // round with the terminal.
  void pass_stop_on() {
    if (!terminal_) return;
    take_terminal_back();
    ::kill(0, SIGTSTP);
    if (::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) ::tcsetpgrp(STDIN_FILENO, child_);
    ::kill(-child_, SIGCONT);
  }

  void wait_for_events() {
    int timeout = -1;
    const auto now = Clock::now();
    const auto until = [&](Clock::time_point when) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
      const int ms = left < 0 ? 0 : static_cast<int>(left);
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    if (changed_ && ending_signal_ == 0) until(std::min(quiet_until_, burst_started_ + kLongest));
    if (kill_at_) until(*kill_at_);
    pollfd waiting[3] = {{report_read_, POLLIN, 0}, {signals_fd_, POLLIN, 0}, {files_.descriptor(), POLLIN, 0}};
    const int ready = ::poll(waiting, 3, timeout);
    if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("Cannot wait: ") + std::strerror(errno));
    if (ready <= 0) return;
    // The round's reports first: a file it read before a change was made is watched for it.
    if (waiting[0].revents != 0) read_reports();
    if (waiting[1].revents != 0) read_signals();
    if (waiting[2].revents != 0) read_changes();
  }

  void read_reports() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(report_read_, buffer, sizeof buffer);
      if (got > 0) {
        report_buffer_.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got == 0 || errno != EAGAIN) {
        ::close(report_read_);
        report_read_ = -1;
      }
      break;
    }
    std::size_t start = 0;
    bool more_files = false;
    for (std::size_t end; (end = report_buffer_.find('\0', start)) != std::string::npos; start = end + 1) {
      const char kind = report_buffer_[start];
      if (kind == 'S') {
        keyboard_signal_ = std::atoi(report_buffer_.c_str() + start + 1);
      } else if (kind == 'F') {
        const std::string path = report_buffer_.substr(start + 1, end - start - 1);
        add_watched(round_paths_, path);
        const std::size_t before = watched_.size();
        add_watched(watched_, path);
        more_files = more_files || watched_.size() != before;
      }
    }
    report_buffer_.erase(0, start);
    if (more_files) files_.watch(watched_, main_);
  }

  void read_signals() {
    signalfd_siginfo info{};
    while (::read(signals_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      const int signal = static_cast<int>(info.ssi_signo);
      if (signal == SIGCHLD) {
        reap();
        continue;
      }
      if (ending_signal_ != 0) continue;
      ending_signal_ = signal;
      if (child_ == 0) round_status_ = -1;  // no round to take the ending from
      // The round ends as a plain command ends on that signal, with its own message.
      if (child_ > 0) signal_round(signal);
    }
  }

  void reap() {
    if (child_ <= 0) return;
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(child_, &status, WNOHANG | WUNTRACED)) < 0 && errno == EINTR) {
    }
    if (got != child_) return;
    if (WIFSTOPPED(status)) {
      pass_stop_on();
      return;
    }
    take_terminal_back();
    child_ = 0;
    kill_at_.reset();
    if (report_read_ >= 0) {
      // What the round wrote is all in the pipe now (no other process holds its end).
      read_reports();
      if (report_read_ >= 0) {
        ::close(report_read_);
        report_read_ = -1;
      }
    }
    // A round that read its files whole decides the set; after a failure (a file missing, a
    // syntax error that stopped the imports) the files watched before stay watched as well.
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (succeeded) {
      watched_.clear();
      add_watched(watched_, main_);
      watched_.insert(round_paths_.begin(), round_paths_.end());
      files_.watch(watched_, main_);
    }
    round_status_ = status;
    if (superseding_ || ending_signal_ != 0) return;
    // Ctrl-C or Ctrl-\ reached the round through the terminal: the watch ends as a plain command
    // would.
    if (keyboard_signal_ == 0 && WIFSIGNALED(status) && is_keyboard_signal(WTERMSIG(status))) {
      keyboard_signal_ = WTERMSIG(status);
    }
    if (keyboard_signal_ != 0) {
      ending_signal_ = keyboard_signal_;
      return;
    }
    if (WIFSIGNALED(status)) {
      // Output into a closed pipe ends the tool quietly, as it ends a plain command.
      if (WTERMSIG(status) == SIGPIPE) {
        ending_signal_ = SIGPIPE;
        return;
      }
      print_error("Runtime error: process exited with code -" + std::to_string(WTERMSIG(status)) + "\n");
    }
  }

  void read_changes() {
    for (const std::string& path : files_.read_changes()) {
      const auto now = Clock::now();
      if (!changed_) {
        changed_ = path;
        burst_started_ = now;
      }
      quiet_until_ = now + kQuiet;
    }
  }

  // After the last round ended because of `ending_signal_`.
  int finish() {
    const int status = round_status_;
    const bool round_ended_by_it = round_status_ >= 0 && ending_signal_ != SIGPIPE;
    if (ending_signal_ == SIGINT) {
      if (round_ended_by_it && keyboard_signal_ == SIGINT && WIFEXITED(status)) return WEXITSTATUS(status);
      print_error(kInterruptedLine);
      return 1;
    }
    if (round_ended_by_it && WIFEXITED(status) && WEXITSTATUS(status) != 0) return WEXITSTATUS(status);
    // Ended by the signal as a plain command is.
    std::fflush(nullptr);
    const int signal = ending_signal_;
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    return 128 + signal;
  }

  const std::function<void()>& action_;
  const std::function<int(const std::function<void()>&)>& guarded_;
  std::string main_;        // absolute
  std::string main_shown_;  // as typed
  std::string folder_;      // the working folder
  int signals_fd_ = -1;
  sigset_t original_mask_{};
  bool terminal_ = false;
  std::atomic<int>* superseded_ = nullptr;
  FileWatch files_;
  std::set<std::string> watched_;

  // The round running (0: none), its reports and how it ended.
  pid_t child_ = 0;
  int report_read_ = -1;
  std::string report_buffer_;
  std::set<std::string> round_paths_;
  int keyboard_signal_ = 0;  // reported by the round, or the signal that ended it
  bool superseding_ = false;
  int round_status_ = -1;
  std::optional<Clock::time_point> kill_at_;

  // The first change since the last round began, and the burst's times.
  std::optional<std::string> changed_;
  Clock::time_point burst_started_{};
  Clock::time_point quiet_until_{};

  int ending_signal_ = 0;
};

}  // namespace

int watch_command(const std::string& input, const std::function<void()>& action,
                  const std::function<int(const std::function<void()>&)>& guarded) {
  Watch watch(input, action, guarded);
  return watch.run();
}

}  // namespace tavro::cli
