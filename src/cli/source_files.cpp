#include "cli/source_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/errors.hpp"
#include "cli/paths.hpp"
#include "cli/pipeline.hpp"

namespace tavro::cli {

namespace {

[[noreturn]] void fail_access(const std::string& action, const std::string& path, int error) {
  throw FileAccessError("Cannot " + action + " '" + path + "': " + std::strerror(error));
}

std::string read_bytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_access("read", path, errno);
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      fail_access("read", path, error);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

std::string hex_byte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

// Checks the whole text as UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) and
// raises InvalidValueError naming the first offending byte.
void check_utf8(std::string_view bytes, const std::string& path) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = data[i];
    if (lead < 0x80) {
      if (lead == '\n') ++line;
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::string problem;
    if (length == 0) {
      problem = "invalid start byte " + hex_byte(lead);
    } else {
      for (std::size_t k = 1; k < length && problem.empty(); ++k) {
        if (i + k >= size) {
          problem = "unexpected end of data after byte " + hex_byte(lead);
        } else {
          const unsigned char next = data[i + k];
          const bool fits = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
          if (!fits) problem = "invalid continuation byte " + hex_byte(next) + " after " + hex_byte(lead);
        }
      }
    }
    if (!problem.empty()) {
      throw InvalidValueError("Cannot decode '" + path + "' as UTF-8: " + problem + " at byte offset " +
                              std::to_string(i) + " (line " + std::to_string(line) + ")");
    }
    i += length;
  }
}

}  // namespace

std::string decode_source_text(std::string_view bytes, const std::string& path) {
  check_utf8(bytes, path);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text += bytes[i];
    }
  }
  return text;
}

std::string read_source(const std::string& input_path) {
  return decode_source_text(read_bytes(input_path), normalize_path_text(input_path));
}

std::string resolve_output(const std::string& input_path, const std::optional<std::string>& output_path,
                           std::string_view target) {
  if (output_path && !output_path->empty()) return normalize_path_text(*output_path);
  const std::string extension = normalize_target(target) == "javascript" ? ".js" : ".py";
  const std::string name = last_component(normalize_path_text(input_path));
  return "output/" + std::string(component_stem(name)) + extension;
}

void write_whole_file(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail_access("write", path, errno);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      fail_access("write", path, error);
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) fail_access("write", path, errno);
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
