// Running generated Python text inside the tool's own process, through the embedded interpreter.
#pragma once

#include <string>

namespace tavro::cli {

// Opens the interpreter's module (tavro-python.so, the only part of the tool linked with
// libpython, so only this path pays for loading it), starts the interpreter, runs `code` as the
// module "__main__" with `file_name` as its file name, and shuts the interpreter down again, so the
// program's buffered output is written before this returns. The program shares the tool's standard
// streams, working directory and environment. An escaping ValueError raises PythonValueError, a
// FileNotFoundError PythonFileNotFoundError, a KeyboardInterrupt (SIGINT) PythonInterrupted,
// anything else (also text the interpreter rejects, or a module that cannot be loaded)
// PythonFailure.
void run_python_in_process(const std::string& code, const std::string& file_name);

// Sets the heap up for a build followed by an in-process run: what is freed stays with the
// process (no trimming) and the heap grows in large steps. The interpreter of a large program
// allocates and frees a great deal, and the pages that the build gave back would otherwise be
// faulted in again one by one. Called before the build, so its frees already follow it.
void prepare_heap_for_python_run();

}  // namespace tavro::cli
