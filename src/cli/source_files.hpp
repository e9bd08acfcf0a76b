// Reading source files and writing generated programs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "build/paths.hpp"
#include "build/source_text.hpp"

namespace tavro::cli {

// Larger sources are refused before they are read: the build needs many times the source's size
// in memory, and no hand-written program comes near this.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{64} << 20;

// The whole file as text: checked to be UTF-8 (InvalidValueError otherwise), every CR LF pair and
// every lone CR turned into LF. A leading byte-order mark is kept. A path (or the end of a link)
// that is not a regular file, or a file over kMaxSourceBytes, raises SourceFileError without
// waiting on it; a file that cannot be opened (no permission) raises FileAccessError.
std::string read_source(const std::string& input_path);

// Told the path (as read_source was given it) of each source file that read_source is about to
// read, also when reading it then fails; null (the default) tells nobody. `--watch` watches the
// files its build read through this.
using SourceReadListener = void (*)(const std::string& path);
void set_source_read_listener(SourceReadListener listener);
// Tells the listener of a source file that a build looked for and did not find (an import of a
// file not written yet), so that its appearance can be noticed.
void note_missing_source(const std::string& path);

// As read_source, with the file's own line ends left as they are (for the formatter, which keeps
// them).
std::string read_source_keeping_line_ends(const std::string& input_path);

// The source files read while one command runs, so that its output never replaces one of them.
// While a log is alive, read_source adds every file it reads to it and write_output_file refuses
// to write onto any of them (also through a link) with a MissingFileError. One log at a time.
class SourceReadLog {
 public:
  SourceReadLog();
  ~SourceReadLog();
  SourceReadLog(const SourceReadLog&) = delete;
  SourceReadLog& operator=(const SourceReadLog&) = delete;

  struct Entry {
    dev_t device;
    ino_t inode;
    std::string path;  // as read_source was given it
  };
  void add(Entry entry) { entries_.push_back(std::move(entry)); }
  // The first file read with this device and inode, or null.
  const Entry* find(dev_t device, ino_t inode) const;
  // Whether `entry` is the first file read, the command's own input.
  bool is_main(const Entry& entry) const { return !entries_.empty() && &entry == &entries_.front(); }

 private:
  std::vector<Entry> entries_;
};

// The decoding step of read_source, on bytes already in memory (build/source_text.hpp).
using build::decode_source_text;

// Path texts are read by the same rules everywhere (build/paths.hpp).
using build::component_extension;
using build::component_stem;
using build::last_component;
using build::normalize_path_text;

// The same check of bytes already in memory, with their line ends left as they are.
using build::decode_source_text_keeping_line_ends;

// The path the generated program is saved to: `output_path` as typed (normalised) when given and
// non-empty, else output/{stem of the input}.py or .js under the working directory.
std::string resolve_output(const std::string& input_path, const std::optional<std::string>& output_path,
                           std::string_view target = "python");

// Writes `generated_code` exactly (UTF-8, no byte-order mark, no added line end) to the resolved
// path, creating missing parent folders and replacing an existing file; returns the path. The text
// goes into a temporary file beside the target, renamed over it when complete, so a failed or
// interrupted write leaves the previous file as it was. A path that is a link is written at the
// link's end. Writing onto a source that the current SourceReadLog holds is refused.
std::string write_output_file(std::string_view generated_code, const std::string& input_path,
                              const std::optional<std::string>& output_path = std::nullopt,
                              std::string_view target = "python");

// Writes `content` to `path` through a temporary file renamed into place, as above; FileAccessError
// with the system's reason on failure.
void write_whole_file(const std::string& path, std::string_view content);

}  // namespace tavro::cli
