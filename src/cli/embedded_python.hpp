// Running generated Python text inside the tool's own process, through the embedded interpreter.
#pragma once

#include <string>

namespace tavro::cli {

// Starts the embedded interpreter, runs `code` as the module "__main__" with `file_name` as its
// file name, and shuts the interpreter down again, so the program's buffered output is written before this returns. The program shares the tool's standard
// streams, working directory and environment. An escaping ValueError raises PythonValueError, a
// FileNotFoundError PythonFileNotFoundError, a KeyboardInterrupt (SIGINT) PythonInterrupted,
// anything else (also text the interpreter rejects, or an interpreter that cannot start)
// PythonFailure.
void run_python_in_process(const std::string& code, const std::string& file_name);

}  // namespace tavro::cli
