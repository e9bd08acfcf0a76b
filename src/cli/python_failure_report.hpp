// The report of an error that a generated Python program raised, told in terms of the Tavro
// program: the interpreter's traceback (of the generated text) is read frame by frame and each
// frame of the program is put back at the Tavro file, line and name it was generated from.
#pragma once

#include <optional>
#include <string>

#include "build/located_program.hpp"

namespace tavro::cli {

// `file_name` is the name the generated text ran under, `message` the exception's "{type}: {text}"
// and `traceback` the interpreter's formatted traceback. The report leads with the Tavro position
// and the message, quotes the Tavro line with a marker under the failing part, and lists the
// program's frames (most recent call last) and the message again, as Python ends a traceback;
// generated helpers are shown as such and the frames of Python's own library are left out.
// Nothing when no frame of the traceback belongs to the program (a text the interpreter rejected,
// a failure before the program started). Ends with a line feed.
std::optional<std::string> python_failure_report(const build::LocatedProgram& program, const std::string& file_name,
                                                 const std::string& message, const std::string& traceback);

}  // namespace tavro::cli
