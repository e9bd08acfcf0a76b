/*
 * Builds the saved text of a Python program by putting a prologue before the generated code, which
 * is left unchanged. The prologue's first line binds `__tavro_locations` to a tuple of the source
 * names and a table string. The fixed hook text follows, and the hook reads that table when an
 * error goes uncaught. Each table entry is "line,file,line,column;", and its first field is the
 * generated line shifted past the prologue. python_literal keeps each name and the table on that
 * single first line, which the shift depends on.
 */
#include "cli/python_location_prologue.hpp"

#include <string_view>

namespace tavro::cli {

namespace {

// After the first line (the table), a fixed text. The hook leaves interrupts and exits to
// Python's own hook, and falls back to it when anything goes wrong while it reports.
constexpr std::string_view kHook = R"(def __tavro_excepthook(kind, error, trace):
    import os, sys, linecache
    try:
        if not issubclass(kind, Exception):
            raise LookupError
        files, table = __tavro_locations
        here = os.path.dirname(os.path.abspath(__file__))
        places = {}
        for entry in table.split(";"):
            if entry:
                line, file, source_line, column = (int(part) for part in entry.split(","))
                places[line] = (file, source_line, column)
        shown = []
        while trace is not None:
            code = trace.tb_frame.f_code
            place = places.get(trace.tb_lineno) if code.co_filename == __file__ else None
            if place is not None and not (code.co_name.startswith("<") and code.co_name != "<module>"):
                name = {"<module>": "<top level>", "__init__": "constructor"}.get(code.co_name, code.co_name)
                if name.startswith("_tavro_method_"):
                    name = name[len("_tavro_method_"):]
                elif name.startswith("_tavro_dunder__"):
                    name = name[len("_tavro_dunder"):]
                path = os.path.normpath(os.path.join(here, files[place[0]]))
                shown.append((path, place, name))
            trace = trace.tb_next
        if not shown:
            raise LookupError
        path, place, name = shown[-1]
        message = "".join(__import__("traceback").format_exception_only(kind, error)).rstrip("\n")
        lines = ["%s:%d:%d: %s" % (os.path.relpath(path), place[1], place[2], message), "Traceback (most recent call last):"]
        for path, place, name in shown:
            lines.append('  File "%s", line %d, in %s' % (os.path.relpath(path), place[1], name))
            text = linecache.getline(path, place[1]).strip()
            if text:
                lines.append("    " + text)
        lines.append(message)
        sys.stderr.write("\n".join(lines) + "\n")
    except Exception:
        sys.__excepthook__(kind, error, trace)
__import__("sys").excepthook = __tavro_excepthook
)";

// A Python string literal of `text` (ASCII-only escapes keep the line whole).
std::string python_literal(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string literal = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      literal += '\\';
      literal += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      literal += "\\x";
      literal += kHex[byte >> 4];
      literal += kHex[byte & 15U];
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

}  // namespace

std::string python_text_with_locations(const build::LocatedProgram& program, const std::vector<std::string>& sources) {
  // One line for the table line, plus one for each newline in kHook. kHook ends in a newline, so a
  // three-line kHook gives 4.
  std::size_t prologue_lines = 1;
  for (char c : kHook) prologue_lines += c == '\n' ? 1 : 0;
  std::string table;
  for (const codegen::LocatedLine& line : program.locations.lines()) {
    // Python counts lines from 1.
    table += std::to_string(line.generated_line + prologue_lines + 1) + "," + std::to_string(line.source.file) +
             "," + std::to_string(line.source.line) + "," + std::to_string(line.source.column) + ";";
  }
  std::string text = "__tavro_locations = (";
  // The ", " after every name keeps a single name a tuple ("a", ) rather than a parenthesised
  // string. No names gives ().
  for (const std::string& source : sources) text += python_literal(source) + ", ";
  text += "), " + python_literal(table) + "\n";
  text += kHook;
  // The code must follow kHook's final newline directly, or every line number in the table would
  // be off.
  text += program.code;
  return text;
}

}  // namespace tavro::cli
