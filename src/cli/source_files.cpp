#include "cli/source_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/errors.hpp"
#include "build/paths.hpp"
#include "cli/pipeline.hpp"
#include "platform/memory.hpp"

namespace tavro::cli {

namespace {

[[noreturn]] void fail_access(const std::string& action, const std::string& path, int error) {
  throw FileAccessError("Cannot " + action + " '" + path + "': " + std::strerror(error));
}

// The log that read_source adds to and write_output_file consults; set while a command runs.
SourceReadLog* open_log = nullptr;

SourceReadListener read_listener = nullptr;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the system's error (a write can fail only at close on some file systems).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Sources must be regular files: a device, a named pipe or a folder would block the build or feed
// it without end.
void check_source_file(const struct stat& info, const std::string& path) {
  if (!S_ISREG(info.st_mode)) throw SourceFileError("Not a regular file", path, kind_of(info.st_mode));
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxSourceBytes) {
    throw SourceFileError("Source file too large", path,
                          std::to_string(info.st_size) + " bytes; the limit is " +
                              std::to_string(kMaxSourceBytes >> 20) + " MiB");
  }
}

std::string read_bytes(const std::string& path) {
  // Looked at before opening, so that no device is ever opened; then checked again on the open
  // descriptor, in case the path changed in between. O_NONBLOCK keeps the open of a named pipe
  // from waiting for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) check_source_file(info, path);
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) fail_access("read", path, errno);
  if (::fstat(fd.get(), &info) != 0) fail_access("read", path, errno);
  check_source_file(info, path);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  platform::advise_huge_pages(bytes.data(), bytes.capacity());
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_access("read", path, errno);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > kMaxSourceBytes) {
      throw SourceFileError("Source file too large", path,
                            "over " + std::to_string(kMaxSourceBytes >> 20) + " MiB while it was read");
    }
  }
  if (open_log != nullptr) open_log->add({info.st_dev, info.st_ino, path});
  return bytes;
}

// Blocks the signals that end the tool from a terminal or a supervisor while a temporary file
// exists, so it is renamed into place or removed before such a signal takes effect.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void write_all(int fd, std::string_view content, const std::string& path) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail_access("write", path, errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

// Writes straight into `path`: for what a rename must not replace (a device such as /dev/null, a
// named pipe) and for a link whose end does not exist yet.
void write_in_place(const std::string& path, std::string_view content) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (fd.get() < 0) fail_access("write", path, errno);
  write_all(fd.get(), content, path);
  if (fd.close() != 0) fail_access("write", path, errno);
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes a temporary file in the folder of `target` and renames it over `target`. `mode` is the
// permission the result gets (an existing file's own, or what a new file would get).
void write_by_rename(const std::string& target, const std::string& shown_path, std::string_view content,
                     mode_t mode) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  std::string temporary = (folder.empty() ? std::string(".tavro-output-XXXXXX")
                                          : (folder / ".tavro-output-XXXXXX").string());
  SignalsHeld held;
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) fail_access("write", shown_path, errno);
  try {
    if (::fchmod(fd.get(), mode) != 0) fail_access("write", shown_path, errno);
    write_all(fd.get(), content, shown_path);
    if (fd.close() != 0) fail_access("write", shown_path, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail_access("write", shown_path, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace

SourceReadLog::SourceReadLog() { open_log = this; }

SourceReadLog::~SourceReadLog() {
  if (open_log == this) open_log = nullptr;
}

const SourceReadLog::Entry* SourceReadLog::find(dev_t device, ino_t inode) const {
  for (const Entry& entry : entries_) {
    if (entry.device == device && entry.inode == inode) return &entry;
  }
  return nullptr;
}


void set_source_read_listener(SourceReadListener listener) { read_listener = listener; }

void note_missing_source(const std::string& path) {
  if (read_listener != nullptr) read_listener(path);
}

std::string read_source(const std::string& input_path) {
  if (read_listener != nullptr) read_listener(input_path);
  return decode_source_text(read_bytes(input_path), normalize_path_text(input_path));
}

std::string read_source_keeping_line_ends(const std::string& input_path) {
  return decode_source_text_keeping_line_ends(read_bytes(input_path), normalize_path_text(input_path));
}

std::string resolve_output(const std::string& input_path, const std::optional<std::string>& output_path,
                           std::string_view target) {
  if (output_path && !output_path->empty()) return normalize_path_text(*output_path);
  const std::string extension = normalize_target(target) == "javascript" ? ".js" : ".py";
  const std::string name = last_component(normalize_path_text(input_path));
  return "output/" + std::string(component_stem(name)) + extension;
}

void write_whole_file(const std::string& path, std::string_view content) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0) {
      write_in_place(path, content);  // a link to a file not made yet
    } else {
      write_by_rename(path, path, content, new_file_mode());
    }
    return;
  }
  if (open_log != nullptr) {
    if (const SourceReadLog::Entry* source = open_log->find(info.st_dev, info.st_ino)) {
      const char* role = open_log->is_main(*source) ? "the source file " : "the imported file ";
      throw MissingFileError("The output " + path + " is " + role + source->path + "; nothing was written");
    }
  }
  if (S_ISDIR(info.st_mode)) fail_access("write", path, EISDIR);
  if (!S_ISREG(info.st_mode)) {
    write_in_place(path, content);
    return;
  }
  // Through a link, the file at its end is replaced and the link stays.
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) fail_access("write", path, error.value());
  write_by_rename(target.string(), path, content, info.st_mode & 07777);
}

std::string write_output_file(std::string_view generated_code, const std::string& input_path,
                              const std::optional<std::string>& output_path, std::string_view target) {
  const std::string final_output = resolve_output(input_path, output_path, target);
  const std::filesystem::path parent = std::filesystem::path(final_output).parent_path();
  if (!parent.empty()) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) {
      throw FileAccessError("Cannot create the folder '" + parent.string() + "': " + error.message());
    }
  }
  write_whole_file(final_output, generated_code);
  return final_output;
}

}  // namespace tavro::cli
