#include "cli/source_map.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cli/lsp/text_positions.hpp"

namespace tavro::cli {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One number of a segment, as a Base64 VLQ: the sign in the lowest bit, five bits per digit,
// least significant first.
void append_vlq(std::string& out, long long value) {
  unsigned long long rest = value < 0 ? ((static_cast<unsigned long long>(-value)) << 1) | 1U
                                      : static_cast<unsigned long long>(value) << 1;
  do {
    unsigned digit = rest & 31U;
    rest >>= 5;
    if (rest != 0) digit |= 32U;
    out += kBase64[digit];
  } while (rest != 0);
}

std::size_t leading_blanks(std::string_view line) {
  std::size_t count = 0;
  while (count < line.size() && (line[count] == ' ' || line[count] == '\t')) ++count;
  return count;
}

// Turns tool positions of one file into protocol positions, walking on from the previous position
// when the next one lies further along the same line: the statements of one long line are then
// found in one walk over it, whatever its characters.
class LineCursor {
 public:
  explicit LineCursor(const lsp::TextPositions& positions) : positions_(positions) {}

  lsp::LspPosition at(int line, int column) {
    if (line < 1 || static_cast<std::size_t>(line) > positions_.line_count()) {
      return positions_.from_tool(line, column);
    }
    if (line != line_ || column < column_) {
      line_ = line;
      column_ = 1;
      offset_ = positions_.offset_of_tool(line, 1);
      units_ = 0;
    }
    const std::string_view text = positions_.text();
    while (column_ < column && offset_ < text.size() && text[offset_] != '\n') {
      const int length = lsp::utf8_length(static_cast<unsigned char>(text[offset_]));
      units_ += length == 4 ? 2 : 1;
      offset_ = std::min(text.size(), offset_ + static_cast<std::size_t>(length));
      ++column_;
    }
    return lsp::LspPosition{line - 1, units_};
  }

 private:
  const lsp::TextPositions& positions_;
  int line_ = 0;  // none yet
  int column_ = 1;
  std::size_t offset_ = 0;
  int units_ = 0;
};

}  // namespace

std::string source_map_json(const build::LocatedProgram& program, const std::string& file,
                            const std::vector<std::string>& sources, const std::string& source_root) {
  std::vector<lsp::TextPositions> positions;
  positions.reserve(program.files.size());
  for (const build::ProgramSource& source : program.files) positions.emplace_back(source.text);
  std::vector<LineCursor> cursors(positions.begin(), positions.end());

  const auto& located = program.locations.lines();
  std::string mappings;
  std::size_t next = 0;  // the next entry of `located`
  // Fields after the first are relative to the previous segment's (the column to the previous
  // segment's of the same line).
  long long last_source = 0, last_line = 0, last_column = 0;
  std::size_t start = 0;
  std::uint32_t generated_line = 0;
  const std::string& code = program.code;
  while (start <= code.size()) {
    const std::size_t end = std::min(code.find('\n', start), code.size());
    const std::string_view line(code.data() + start, end - start);
    while (next < located.size() && located[next].generated_line < generated_line) ++next;
    const long long column = static_cast<long long>(leading_blanks(line));
    if (next < located.size() && located[next].generated_line == generated_line &&
        located[next].source.file < positions.size()) {
      const codegen::SourcePosition& at = located[next].source;
      const lsp::LspPosition original =
          cursors[at.file].at(static_cast<int>(at.line), static_cast<int>(at.column));
      append_vlq(mappings, column);
      append_vlq(mappings, static_cast<long long>(at.file) - last_source);
      append_vlq(mappings, original.line - last_line);
      append_vlq(mappings, original.character - last_column);
      last_source = at.file;
      last_line = original.line;
      last_column = original.character;
    } else if (!line.empty()) {
      // A segment without a source: the line maps to nothing, rather than to the nearest mapped
      // line above it.
      append_vlq(mappings, 0);
    }
    if (end == code.size()) break;
    mappings += ';';
    start = end + 1;
    ++generated_line;
  }

  nlohmann::json map;
  map["version"] = 3;
  map["file"] = file;
  if (!source_root.empty()) map["sourceRoot"] = source_root;
  map["sources"] = sources;
  nlohmann::json contents = nlohmann::json::array();
  for (const build::ProgramSource& source : program.files) contents.push_back(source.text);
  map["sourcesContent"] = std::move(contents);
  map["names"] = nlohmann::json::array();
  map["mappings"] = std::move(mappings);
  return map.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string source_map_comment(const std::string& url) { return "//# sourceMappingURL=" + url; }

std::string source_map_data_url(const std::string& json) {
  std::string url = "data:application/json;charset=utf-8;base64,";
  std::size_t i = 0;
  for (; i + 2 < json.size(); i += 3) {
    const unsigned value = (static_cast<unsigned char>(json[i]) << 16) | (static_cast<unsigned char>(json[i + 1]) << 8) |
                           static_cast<unsigned char>(json[i + 2]);
    url += kBase64[(value >> 18) & 63U];
    url += kBase64[(value >> 12) & 63U];
    url += kBase64[(value >> 6) & 63U];
    url += kBase64[value & 63U];
  }
  if (i < json.size()) {
    const bool two = i + 1 < json.size();
    const unsigned value = (static_cast<unsigned char>(json[i]) << 16) |
                           (two ? static_cast<unsigned char>(json[i + 1]) << 8 : 0U);
    url += kBase64[(value >> 18) & 63U];
    url += kBase64[(value >> 12) & 63U];
    url += two ? kBase64[(value >> 6) & 63U] : '=';
    url += '=';
  }
  return url;
}

}  // namespace tavro::cli
