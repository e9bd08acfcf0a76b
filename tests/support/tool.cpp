/*
 * Runs a program to completion with its three streams redirected to temporary files rather than
 * pipes, so nothing has to be read while it runs. The environment is the current one, with listed
 * names removed and `env_set` entries replacing any inherited value. `run_tavro` points this at
 * the built tool. `TempDir` creates a unique folder that is removed with its contents on
 * destruction, and its `write` goes through `write_file`, which creates parent folders.
 */
#include "support/tool.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tavro::testing {

namespace {

int make_temp_file(std::string& path_out) {
  // mkstemps replaces the six X characters; the 4 passed below is the length of the ".txt" suffix
  // that follows them.
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX.txt").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkstemps rewrites the name in place, hence the writable, null-terminated copy.
  int fd = mkstemps(buffer.data(), 4);
  if (fd < 0) throw std::runtime_error("mkstemps failed");
  path_out = buffer.data();
  return fd;
}

}  // namespace

ToolResult run_process(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options) {
  std::string in_path, out_path, err_path;
  int in_fd = make_temp_file(in_path);
  int out_fd = make_temp_file(out_path);
  int err_fd = make_temp_file(err_path);
  if (!options.stdin_text.empty()) {
    if (write(in_fd, options.stdin_text.data(), options.stdin_text.size()) < 0) {
      throw std::runtime_error("cannot write the child's input");
    }
    // The child inherits this file offset through dup2, so the file is rewound for the child to
    // read the text from its start.
    lseek(in_fd, 0, SEEK_SET);
  }

  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // Names in `env_set` are dropped here and appended with their new values below, so each name
    // appears only once.
    bool drop = options.env_set.count(name) > 0;
    for (const auto& u : options.env_unset) drop = drop || u == name;
    if (!drop) env_strings.push_back(entry);
  }
  for (const auto& [name, value] : options.env_set) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  // An empty `cwd` leaves the child in the current directory.
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ToolResult result;
  if (rc == 0) {
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  // The files are read back by path, so the parent's descriptors can be closed first.
  close(in_fd);
  close(out_fd);
  close(err_fd);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::filesystem::remove(in_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  // The error is raised only after the temporary files are removed, so a failed start leaves none
  // of them behind.
  if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  return result;
}

ToolResult run_tavro(const std::vector<std::string>& args, const RunOptions& options) {
  return run_process(TAVRO_BINARY, args, options);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  // The folder path is made canonical, so paths built from it hold no symbolic links or relative
  // parts.
  path_ = std::filesystem::canonical(buffer.data());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& content) const {
  auto full = path_ / relative;
  write_file(full, content);
  return full;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  // Creating parents lets `relative` name nested paths such as "sub/lib.tavro".
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Binary mode and truncation make the file hold exactly `content`, with no line-ending
  // translation.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::filesystem::path source_path(const std::string& relative) {
  return std::filesystem::path(TAVRO_SOURCE_DIR) / relative;
}

}  // namespace tavro::testing
