// Reading source files and writing generated programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro::cli {

// The whole file as text: checked to be UTF-8 (InvalidValueError otherwise), every CR LF pair and
// every lone CR turned into LF. A leading byte-order mark is kept. A path that cannot be read
// (a folder, no permission) raises FileAccessError.
std::string read_source(const std::string& input_path);

// The decoding step of read_source on bytes already in memory; `path` only names the text in the
// InvalidValueError raised for bytes that are not UTF-8.
std::string decode_source_text(std::string_view bytes, const std::string& path);

// The path the generated program is saved to: `output_path` as typed (normalised) when given and
// non-empty, else output/{stem of the input}.py or .js under the working directory.
std::string resolve_output(const std::string& input_path, const std::optional<std::string>& output_path,
                           std::string_view target = "python");

// Writes `generated_code` exactly (UTF-8, no byte-order mark, no added line end) to the resolved
// path, creating missing parent folders and replacing an existing file; returns the path.
std::string write_output_file(std::string_view generated_code, const std::string& input_path,
                              const std::optional<std::string>& output_path = std::nullopt,
                              std::string_view target = "python");

// Writes `content` to `path`, replacing it; FileAccessError with the system's reason on failure.
void write_whole_file(const std::string& path, std::string_view content);

}  // namespace tavro::cli
