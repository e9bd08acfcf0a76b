// The embedded interpreter: the module tavro-python.so, opened by the tool only to run a program
// in-process (see module_interface.hpp).
// Python.h must come first: it sets feature macros that the system headers read.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/advised_heap.hpp"
#include "cli/python_module/module_interface.hpp"

namespace tavro::cli::python_module {

namespace {

// How the program ended, inside the module.
struct RunOutcome {
  RunEnd kind = RunEnd::kFinished;
  std::string message;
  std::string traceback;
};

// Owns one reference.
class PyRef {
 public:
  explicit PyRef(PyObject* object = nullptr) : object_(object) {}
  ~PyRef() { Py_XDECREF(object_); }
  PyRef(const PyRef&) = delete;
  PyRef& operator=(const PyRef&) = delete;
  PyObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  PyObject* object_;
};

// Helpers run in their own namespace, never in the program's __main__. Registering the text with
// linecache lets tracebacks quote the generated lines rather than the Tavro file that shares the
// name; it happens only when a traceback is formatted, since importing linecache (and the modules
// it needs) would cost every run time at start-up.
constexpr const char* kHelpers = R"(
def format_exception(error, name, text):
    import linecache, traceback
    linecache.cache[name] = (len(text), None, text.splitlines(True), name)
    return "".join(traceback.format_exception(type(error), error, error.__traceback__))

def flush_streams():
    import sys
    for stream in (sys.stdout, sys.stderr):
        try:
            if stream is not None:
                stream.flush()
        except Exception:
            pass
)";

std::string utf8_of(PyObject* text) {
  if (text == nullptr || !PyUnicode_Check(text)) return {};
  PyRef bytes(PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace"));
  if (!bytes) {
    PyErr_Clear();
    return {};
  }
  return std::string(PyBytes_AS_STRING(bytes.get()), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.get())));
}

std::string str_of(PyObject* object) {
  PyRef text(PyObject_Str(object));
  if (!text) {
    PyErr_Clear();
    return "<unprintable " + std::string(Py_TYPE(object)->tp_name) + " object>";
  }
  return utf8_of(text.get());
}

// What a failed step raised, taken out of the interpreter as C++ values. `name` and `text` (the
// file name and the program) let the traceback quote the program's lines; without them it is only
// the exception's type and text. With `any_failure`, every kind counts as kFailure.
RunOutcome take_python_error(PyObject* helpers, PyObject* name = nullptr, PyObject* text = nullptr,
                             bool any_failure = false) {
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value != nullptr && traceback != nullptr) PyException_SetTraceback(value, traceback);
  PyRef owned_type(type), owned_value(value), owned_traceback(traceback);

  RunOutcome outcome;
  outcome.kind = RunEnd::kFailure;
  if (value == nullptr) {
    outcome.message = "unknown Python error";
    return outcome;
  }
  if (any_failure) {
    // Keeps kFailure.
  } else if (PyErr_GivenExceptionMatches(value, PyExc_ValueError)) {
    outcome.kind = RunEnd::kValueError;
  } else if (PyErr_GivenExceptionMatches(value, PyExc_FileNotFoundError)) {
    outcome.kind = RunEnd::kFileNotFound;
  } else if (PyErr_GivenExceptionMatches(value, PyExc_KeyboardInterrupt)) {
    outcome.kind = RunEnd::kInterrupted;
  }
  const std::string type_name = Py_TYPE(value)->tp_name;
  outcome.message = str_of(value);
  if (helpers != nullptr && name != nullptr && text != nullptr) {
    PyObject* format = PyDict_GetItemString(helpers, "format_exception");  // borrowed
    PyRef formatted(format ? PyObject_CallFunctionObjArgs(format, value, name, text, nullptr) : nullptr);
    if (formatted) {
      outcome.traceback = utf8_of(formatted.get());
    } else {
      PyErr_Clear();
    }
  }
  if (outcome.traceback.empty()) outcome.traceback = type_name + ": " + outcome.message + "\n";
  if (outcome.kind == RunEnd::kFailure) {
    outcome.message = outcome.message.empty() ? type_name : type_name + ": " + outcome.message;
  }
  return outcome;
}

// From this size of generated text on, compiling it takes the interpreter tens of megabytes (about
// a hundred times the text), so its heap grows in advised steps of kRunHeapStep.
constexpr std::size_t kLargeProgram = std::size_t{256} << 10;
constexpr std::size_t kRunHeapStep = std::size_t{32} << 20;

// The interpreter's object arenas (1 MiB each) come from the heap, so they share its huge pages;
// each new one is also the moment to advise what the heap grew by since the last, and to grow it
// ahead of need.
void* arena_from_heap(void* heap, std::size_t size) {
  void* arena = std::malloc(size);
  if (heap != nullptr) {
    static_cast<AdvisedHeap*>(heap)->advise_growth();
    static_cast<AdvisedHeap*>(heap)->keep_room_above(arena, size);
  }
  return arena;
}

void arena_to_heap(void*, void* arena, std::size_t) { std::free(arena); }

RunOutcome start_failure(const PyStatus& status) {
  RunOutcome outcome;
  outcome.kind = RunEnd::kFailure;
  outcome.message = std::string("Cannot start the embedded Python interpreter: ") +
                    (status.err_msg ? status.err_msg : "unknown reason");
  return outcome;
}

// Starts the interpreter; returns the failure when it cannot.
std::optional<RunOutcome> start_interpreter(const std::string& file_name) {
  // The same start-up a `python3` command gets (locale, UTF-8 mode, PYTHON* variables), so the
  // program prints non-ASCII text exactly as python3 would on this machine.
  PyPreConfig preconfig;
  PyPreConfig_InitPythonConfig(&preconfig);
  PyStatus status = Py_PreInitialize(&preconfig);
  if (PyStatus_Exception(status)) return start_failure(status);
  PyConfig config;
  PyConfig_InitPythonConfig(&config);
  config.parse_argv = 0;
  // The interpreter looks for its standard library upwards from its program name, which would
  // otherwise be taken from argv[0], the Tavro file: a folder holding that file must not decide
  // which library is loaded. The tool's own location does not depend on the input.
  std::error_code no_self;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", no_self);
  if (!no_self) status = PyConfig_SetBytesString(&config, &config.program_name, self.c_str());
  char* argv[] = {const_cast<char*>(file_name.c_str())};
  if (!PyStatus_Exception(status)) status = PyConfig_SetBytesArgv(&config, 1, argv);
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) return start_failure(status);
  // The interpreter ignores SIGPIPE so that writes into a closed pipe raise BrokenPipeError. The
  // tool behaves as other command-line programs instead: output into a pipe whose reader has gone
  // (`tavro run p.tavro | head -1`) ends it quietly, by that signal.
  std::signal(SIGPIPE, SIG_DFL);
  return std::nullopt;
}

// Runs the program; returns how it ended. Every Python object is released before this returns, so
// the interpreter can be shut down afterwards.
RunOutcome execute(const std::string& code, const std::string& file_name) {
  PyRef helpers(PyDict_New());
  if (!helpers) return take_python_error(nullptr);
  PyDict_SetItemString(helpers.get(), "__builtins__", PyEval_GetBuiltins());
  PyRef defined(PyRun_String(kHelpers, Py_file_input, helpers.get(), helpers.get()));
  if (!defined) return take_python_error(nullptr);

  PyRef name(PyUnicode_DecodeFSDefault(file_name.c_str()));
  PyRef text(PyUnicode_DecodeUTF8(code.data(), static_cast<Py_ssize_t>(code.size()), "strict"));
  if (!name || !text) return take_python_error(helpers.get());

  // Compiling first keeps text that the interpreter rejects apart from errors the program raises:
  // a rejected text is never reported as the program's own ValueError.
  PyObject* builtins = PyEval_GetBuiltins();                     // borrowed
  PyObject* compile = PyDict_GetItemString(builtins, "compile");  // borrowed
  PyRef compiled(compile ? PyObject_CallFunction(compile, "OOs", text.get(), name.get(), "exec") : nullptr);
  if (!compiled) return take_python_error(helpers.get(), name.get(), text.get(), true);

  PyObject* main_module = PyImport_AddModule("__main__");  // borrowed
  PyObject* globals = main_module ? PyModule_GetDict(main_module) : nullptr;
  if (globals == nullptr) return take_python_error(helpers.get());
  PyDict_SetItemString(globals, "__file__", name.get());

  PyRef result(PyEval_EvalCode(compiled.get(), globals, globals));
  RunOutcome outcome;
  if (!result) outcome = take_python_error(helpers.get(), name.get(), text.get());
  // The program's output must be out before the tool reports anything on its own.
  PyObject* flush = PyDict_GetItemString(helpers.get(), "flush_streams");  // borrowed
  PyRef flushed(flush ? PyObject_CallNoArgs(flush) : nullptr);
  if (!flushed) PyErr_Clear();
  return outcome;
}

}  // namespace

}  // namespace tavro::cli::python_module

extern "C" __attribute__((visibility("default"))) void tavro_python_module_run(
    const char* code, std::size_t code_size, const char* file_name, tavro::cli::python_module::OutcomeSink sink,
    void* context) {
  using namespace tavro::cli::python_module;
  RunOutcome outcome;
  try {
    std::fflush(nullptr);
    const bool large = code_size >= kLargeProgram;
    tavro::cli::AdvisedHeap heap(large ? kRunHeapStep : 0);
    if (large) {
      PyObjectArenaAllocator arenas{&heap, arena_from_heap, arena_to_heap};
      PyObject_SetArenaAllocator(&arenas);
    }
    if (std::optional<RunOutcome> failed = start_interpreter(file_name)) {
      outcome = std::move(*failed);
    } else {
      outcome = execute(std::string(code, code_size), file_name);
      // Shutting down flushes and closes the interpreter's streams and runs exit handlers.
      Py_FinalizeEx();
    }
    if (large) {
      // Arenas that outlive the interpreter still go back to the heap, without advice.
      PyObjectArenaAllocator arenas{nullptr, arena_from_heap, arena_to_heap};
      PyObject_SetArenaAllocator(&arenas);
    }
  } catch (const std::exception& e) {
    outcome = RunOutcome{RunEnd::kFailure, std::string("Internal error: ") + e.what(), ""};
  }
  sink(context, outcome.kind, outcome.message.data(), outcome.message.size(), outcome.traceback.data(),
       outcome.traceback.size());
}
