// What the tool and its embedded-interpreter module share. The module (tavro-python.so) is the only
// part of the tool linked with libpython: it is opened when a program runs in-process, so every
// other command starts without loading and relocating the interpreter. Only C types cross between
// the two, so each side may carry its own C++ runtime.
#pragma once

#include <cstddef>

namespace tavro::cli::python_module {

// How the program ended; kFailure also covers an interpreter that could not start and text that it
// rejected.
enum class RunEnd : int { kFinished, kValueError, kFileNotFound, kInterrupted, kFailure };

// Receives the outcome, once: the exception's text (for kFailure "{type}: {text}") and the
// formatted Python traceback, both UTF-8 and possibly empty, valid only during the call.
using OutcomeSink = void (*)(void* context, RunEnd end, const char* message, std::size_t message_size,
                             const char* traceback, std::size_t traceback_size);

// The module's entry, looked up by name: runs `code` as "__main__" with `file_name` as its file
// name, shuts the interpreter down again and reports to `sink`. Never throws.
using RunEntry = void (*)(const char* code, std::size_t code_size, const char* file_name, OutcomeSink sink,
                          void* context);
inline constexpr const char* kRunEntryName = "tavro_python_module_run";

}  // namespace tavro::cli::python_module
