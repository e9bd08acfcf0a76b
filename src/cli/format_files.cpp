/*
 * Runs the fmt command. format_files calls format_one on each file, catches failures per file so
 * later files still run, and folds the outcomes into one status. format_one reads the source
 * (standard input for "-") and formats it. It then prints the name of a file that would change,
 * prints the formatted text, or rewrites the file.
 */
#include "cli/format_files.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/cli.hpp"
#include "cli/errors.hpp"
#include "cli/source_files.hpp"
#include "format/format.hpp"

namespace tavro::cli {

namespace {

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string read_standard_input() {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(0, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileAccessError(std::string("Cannot read standard input: ") + std::strerror(errno));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Checked after each chunk, so oversized input stops reading early; the message gives the
    // limit in whole MiB (shifted by 20).
    if (text.size() > kMaxSourceBytes) {
      throw InvalidValueError("Standard input is over " + std::to_string(kMaxSourceBytes >> 20) + " MiB");
    }
  }
  return decode_source_text_keeping_line_ends(std::move(text), "<stdin>");
}

// Formats one file (or standard input); returns whether it was, or with `check` would be, changed.
bool format_one(const std::string& file, bool check) {
  if (file == "-") {
    const std::string source = read_standard_input();
    const std::string formatted = format::format_source(source);
    if (check) {
      // Without check, standard input's formatted text is always printed, changed or not, since
      // output is its only destination.
      if (formatted != source) print("-\n");
    } else {
      print(formatted);
    }
    return formatted != source;
  }
  std::error_code error;
  // Only a definite not_found gives MissingFileError; other status errors are left to the read
  // below.
  if (std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found) {
    throw MissingFileError("File does not exist: " + file);
  }
  const std::string source = read_source_keeping_line_ends(file);
  const std::string formatted = format::format_source(source);
  if (formatted == source) return false;
  if (check) {
    print(file + "\n");
  } else {
    write_whole_file(file, formatted);
  }
  return true;
}

}  // namespace

int format_files(const std::vector<std::string>& files, bool check) {
  int status = 0;
  for (const std::string& file : files) {
    try {
      if (format_one(file, check) && check) status = 1;
    } catch (const format::FormatFailure& failure) {
      // Flushing stdout first keeps earlier output ahead of the error line when both streams share
      // a terminal.
      std::fflush(stdout);
      const std::string line = "Format error: " + file + ": " + failure.what() + "; nothing was changed\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
      status = 1;
    } catch (...) {
      std::fflush(stdout);
      if (files.size() > 1) std::fprintf(stderr, "%s:\n", file.c_str());
      // Any non-zero result from report_failure becomes 1, and std::max keeps a 1 set by an
      // earlier file.
      status = std::max(status, report_failure(std::current_exception(), false) == 0 ? 0 : 1);
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace tavro::cli
