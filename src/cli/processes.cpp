#include "cli/processes.hpp"

#include <signal.h>
#include <spawn.h>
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

int run_child(const std::string& executable, const std::vector<std::string>& arguments) {
  // The headings printed so far must come before anything the child writes to the same stream.
  std::fflush(nullptr);

  std::vector<std::string> owned(arguments);
  std::vector<char*> argv;
  for (auto& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // As a shell's `system` does, the tool ignores interrupt and quit while it waits: a Ctrl-C then
  // ends the child, and the tool lives on to report the child's status and remove its temporary
  // file. The child gets the usual dispositions back unless the tool was started with them ignored.
  struct sigaction ignore {}, old_interrupt {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_interrupt);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (old_interrupt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (old_quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int spawn_error = posix_spawn(&pid, executable.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  int wait_status = 0;
  bool waited = false;
  if (spawn_error == 0) {
    while (!(waited = ::waitpid(pid, &wait_status, 0) == pid) && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_interrupt, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);

  if (spawn_error != 0) {
    throw std::runtime_error("Cannot start '" + executable + "': " + std::strerror(spawn_error));
  }
  if (!waited) throw std::runtime_error("Cannot wait for '" + executable + "': " + std::strerror(errno));
  if (WIFSIGNALED(wait_status)) return -WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

TemporaryFile::TemporaryFile(std::string_view content, const std::string& suffix) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) throw FileAccessError("Cannot find the temporary folder: " + error.message());
  std::string pattern = (folder / ("tavro-XXXXXX" + suffix)).string();
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    throw FileAccessError("Cannot create a temporary file in '" + folder.string() + "': " + std::strerror(errno));
  }
  path_ = pattern;
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int write_error = errno;
      ::close(fd);
      ::unlink(path_.c_str());
      throw FileAccessError("Cannot write the temporary file '" + path_ + "': " + std::strerror(write_error));
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) {
    const int close_error = errno;
    ::unlink(path_.c_str());
    throw FileAccessError("Cannot write the temporary file '" + path_ + "': " + std::strerror(close_error));
  }
}

TemporaryFile::~TemporaryFile() { ::unlink(path_.c_str()); }

}  // namespace tavro::cli
