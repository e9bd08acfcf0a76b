#include "cli/python_failure_report.hpp"

#include <charconv>
#include <string_view>
#include <vector>

#include "cli/source_quote.hpp"
#include "codegen/python/names.hpp"

namespace tavro::cli {

namespace {

// One frame of the traceback, in the generated text.
struct PythonFrame {
  bool in_program = false;           // false: Python's own library
  std::size_t generated_line = 0;    // from 1
  std::string name;                  // the Python function's name
  bool has_columns = false;          // the interpreter marked the failing part of the line
  std::size_t first_column = 0;      // code points from 0, end exclusive
  std::size_t end_column = 0;
  std::string repeated;              // "[Previous line repeated N more times]" after this frame
};

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool is_caret_line(std::string_view line) {
  bool caret = false;
  for (char c : line) {
    if (c == '^') caret = true;
    if (c != ' ' && c != '^' && c != '~') return false;
  }
  return caret;
}

std::size_t leading_blanks(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && (text[count] == ' ' || text[count] == '\t')) ++count;
  return count;
}

// The frames of the last traceback in the text (the exception that ended the program; those it
// arose while handling come before it).
std::vector<PythonFrame> program_frames(const std::string& traceback, const std::string& file_name,
                                        const std::vector<std::string_view>& generated_lines, bool final_line_feed) {
  const std::vector<std::string_view> lines = split_lines(traceback);
  std::size_t start = lines.size();
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].starts_with("Traceback (most recent call last):")) {
      start = i + 1;
      break;
    }
  }
  const std::string own_prefix = "  File \"" + file_name + "\", line ";
  std::vector<PythonFrame> frames;
  for (std::size_t i = start; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.starts_with("  [Previous line repeated") && !frames.empty()) {
      frames.back().repeated = std::string(line.substr(2));
      continue;
    }
    if (!line.starts_with("  File \"")) continue;
    PythonFrame frame;
    if (line.starts_with(own_prefix)) {
      std::string_view rest = line.substr(own_prefix.size());
      const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), frame.generated_line);
      if (error == std::errc()) {
        rest = rest.substr(static_cast<std::size_t>(end - rest.data()));
        if (rest.starts_with(", in ")) {
          frame.in_program = true;
          frame.name = std::string(rest.substr(5));
        }
      }
    }
    // The quoted line and, when the interpreter marked a part of it, the carets.
    if (i + 1 < lines.size() && lines[i + 1].starts_with("    ") && !is_caret_line(lines[i + 1])) {
      if (i + 2 < lines.size() && is_caret_line(lines[i + 2]) && frame.in_program &&
          frame.generated_line >= 1 && frame.generated_line <= generated_lines.size()) {
        const std::string_view caret = lines[i + 2];
        const std::size_t first = caret.find_first_not_of(' ');
        const std::size_t last = caret.find_last_not_of(' ');
        const std::string_view generated = generated_lines[frame.generated_line - 1];
        // The interpreter quotes the line without its indentation and counts the carets from the
        // line as read, line feed included: the last line of a text without a final line feed has
        // none, which moves its carets one place to the right.
        const std::size_t shift = 4 + (frame.generated_line == generated_lines.size() && !final_line_feed ? 1 : 0);
        const std::size_t indent = code_points(generated.substr(0, leading_blanks(generated)));
        if (first != std::string_view::npos && first + indent >= shift) {
          frame.has_columns = true;
          frame.first_column = first + indent - shift;
          frame.end_column = last + 1 + indent - shift;
        }
      }
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The Tavro name of a generated function (names.hpp renames reserved names with one more
// underscore and names with two leading underscores with a prefix, methods named like fields get
// a prefix, constructors are __init__).
std::string tavro_name(const std::string& python_name) {
  if (python_name == "<module>") return "<top level>";
  if (python_name == "__init__") return "constructor";
  constexpr std::string_view kMethodPrefix = "_tavro_method_";
  if (python_name.starts_with(kMethodPrefix)) return python_name.substr(kMethodPrefix.size());
  const codegen::shared::ReservedNames& names = codegen::python::python_reserved_names();
  if (python_name.starts_with(names.dunder_prefix())) {
    const std::string shorter = python_name.substr(names.dunder_prefix().size());
    if (names.takes_dunder_prefix(shorter)) return shorter;
  }
  if (python_name.ends_with('_')) {
    const std::string shorter = python_name.substr(0, python_name.size() - 1);
    if (names.is_reserved_base(codegen::shared::name_base(shorter))) {
      return shorter;
    }
  }
  return python_name;
}

// Where in the Tavro line the failing part stands: the generated text of the part found in the
// Tavro line from the statement's column on, or else the statement's rest of the line.
void failing_part(std::string_view tavro_line, std::size_t statement_column, std::string_view generated_part,
                  std::size_t& column, std::size_t& width) {
  const std::size_t from = byte_offset_of(tavro_line, statement_column > 0 ? statement_column - 1 : 0);
  if (!generated_part.empty()) {
    std::size_t found = tavro_line.find(generated_part, from);
    if (found == std::string_view::npos) found = tavro_line.find(generated_part);
    if (found != std::string_view::npos) {
      column = code_points(tavro_line.substr(0, found)) + 1;
      width = code_points(generated_part);
      return;
    }
  }
  std::string_view rest = tavro_line.substr(from);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  column = statement_column;
  width = code_points(rest);
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::optional<std::string> python_failure_report(const build::LocatedProgram& program, const std::string& file_name,
                                                 const std::string& message, const std::string& traceback) {
  const std::vector<std::string_view> generated_lines = split_lines(program.code);
  const std::vector<PythonFrame> frames = program_frames(traceback, file_name, generated_lines, program.code.ends_with('\n'));

  std::string listing;
  const PythonFrame* failing = nullptr;
  codegen::SourcePosition failing_at;
  for (const PythonFrame& frame : frames) {
    if (!frame.in_program) continue;
    const auto at = program.locations.find(static_cast<std::uint32_t>(frame.generated_line - 1));
    if (!at || at->file >= program.files.size()) {
      listing += "  in the generated helper " + frame.name + "\n";
      continue;
    }
    failing = &frame;
    failing_at = *at;
    // A form written as a lambda or comprehension stands inside the line of its caller's frame.
    if (frame.name.starts_with('<') && frame.name != "<module>") continue;
    const build::ProgramSource& file = program.files[at->file];
    listing += "  File \"" + file.name + "\", line " + std::to_string(at->line) + ", in " + tavro_name(frame.name) + "\n";
    const std::string quoted = trimmed(source_line(file.text, at->line));
    if (!quoted.empty()) listing += "    " + quoted + "\n";
    if (!frame.repeated.empty()) listing += "  " + frame.repeated + "\n";
  }
  if (failing == nullptr) return std::nullopt;

  const build::ProgramSource& file = program.files[failing_at.file];
  const std::string_view tavro_line = source_line(file.text, failing_at.line);
  std::string_view generated_part;
  if (failing->has_columns) {
    const std::string_view generated = generated_lines[failing->generated_line - 1];
    const std::size_t begin = byte_offset_of(generated, failing->first_column);
    const std::size_t end = byte_offset_of(generated, failing->end_column);
    if (end > begin) generated_part = generated.substr(begin, end - begin);
  }
  std::size_t column = failing_at.column;
  std::size_t width = 1;
  failing_part(tavro_line, failing_at.column, generated_part, column, width);

  std::string report = file.name + ":" + std::to_string(failing_at.line) + ":" + std::to_string(column) + ": " +
                       message + "\n";
  if (!tavro_line.empty()) report += quote_with_marker(tavro_line, failing_at.line, column, width);
  report += "Traceback (most recent call last):\n" + listing + message + "\n";
  return report;
}

}  // namespace tavro::cli
