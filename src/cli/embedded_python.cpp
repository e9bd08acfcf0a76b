// Running generated Python text inside the tool's own process. The interpreter is linked into the
// tool as Debian links its own python3 (libpython's non-PIC archive in a non-PIE executable whose
// symbols the standard library's extension modules find), so it runs programs at python3's speed
// and costs nothing at start-up until a program runs.
// Python.h must come first: it sets feature macros that the system headers read.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "cli/embedded_python.hpp"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/advised_heap.hpp"
#include "cli/errors.hpp"

namespace tavro::cli {

namespace {

// How the program ended; kFailure also covers an interpreter that could not start and text that it
// rejected.
enum class RunEnd { kFinished, kValueError, kFileNotFound, kInterrupted, kFailure };

// How the program ended, with the exception's text and the formatted traceback.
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

// Formats a traceback, in a namespace of its own, never in the program's __main__. Registering
// the text with linecache lets tracebacks quote the generated lines rather than the Tavro file that
// shares the name. It is defined only when a traceback is formatted, since importing linecache
// (and the modules it needs) would cost every run time at start-up.
constexpr const char* kFormatException = R"(
def format_exception(error, name, text):
    import linecache, traceback
    linecache.cache[name] = (len(text), None, text.splitlines(True), name)
    return "".join(traceback.format_exception(type(error), error, error.__traceback__))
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

// The traceback of `error` as Python prints it, quoting lines of `text`; empty when it cannot be
// formatted.
std::string formatted_traceback(PyObject* error, PyObject* name, PyObject* text) {
  PyRef helpers(PyDict_New());
  if (!helpers) {
    PyErr_Clear();
    return {};
  }
  PyDict_SetItemString(helpers.get(), "__builtins__", PyEval_GetBuiltins());
  PyRef defined(PyRun_String(kFormatException, Py_file_input, helpers.get(), helpers.get()));
  PyObject* format = defined ? PyDict_GetItemString(helpers.get(), "format_exception") : nullptr;  // borrowed
  PyRef formatted(format ? PyObject_CallFunctionObjArgs(format, error, name, text, nullptr) : nullptr);
  if (!formatted) {
    PyErr_Clear();
    return {};
  }
  return utf8_of(formatted.get());
}

// Flushes the program's sys.stdout and sys.stderr, whatever they are now; errors are ignored.
void flush_streams() {
  for (const char* stream_name : {"stdout", "stderr"}) {
    PyObject* stream = PySys_GetObject(stream_name);  // borrowed
    if (stream == nullptr || stream == Py_None) continue;
    PyRef flushed(PyObject_CallMethod(stream, "flush", nullptr));
    if (!flushed) PyErr_Clear();
  }
}

// Compiles the program. The C compiler entry is used directly: the built-in compile() would first
// set up the whole `ast` module's types to check whether its argument is a tree, which costs more
// than starting the rest of a small program. A text holding a null character (which the C entry
// would cut short) goes through compile(), which rejects it as python3 would.
PyObject* compile_program(const std::string& code, PyObject* name, PyObject* text) {
  if (code.find('\0') == std::string::npos) {
    PyCompilerFlags flags = _PyCompilerFlags_INIT;
    flags.cf_flags = PyCF_SOURCE_IS_UTF8;
    return Py_CompileStringObject(code.c_str(), name, Py_file_input, &flags, -1);
  }
  PyObject* compile = PyDict_GetItemString(PyEval_GetBuiltins(), "compile");  // borrowed
  return compile ? PyObject_CallFunction(compile, "OOs", text, name, "exec") : nullptr;
}

// What a failed step raised, taken out of the interpreter as C++ values. `name` and `text` (the
// file name and the program) let the traceback quote the program's lines; without them it is only
// the exception's type and text. With `any_failure`, every kind counts as kFailure.
RunOutcome take_python_error(PyObject* name = nullptr, PyObject* text = nullptr, bool any_failure = false) {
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
  if (name != nullptr && text != nullptr) {
    outcome.traceback = formatted_traceback(value, name, text);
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
    static_cast<platform::AdvisedHeap*>(heap)->advise_growth();
    static_cast<platform::AdvisedHeap*>(heap)->keep_room_above(arena, size);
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
  PyRef name(PyUnicode_DecodeFSDefault(file_name.c_str()));
  PyRef text(PyUnicode_DecodeUTF8(code.data(), static_cast<Py_ssize_t>(code.size()), "strict"));
  if (!name || !text) return take_python_error();

  // Compiling first keeps text that the interpreter rejects apart from errors the program raises:
  // a rejected text is never reported as the program's own ValueError.
  PyRef compiled(compile_program(code, name.get(), text.get()));
  if (!compiled) return take_python_error(name.get(), text.get(), true);

  PyObject* main_module = PyImport_AddModule("__main__");  // borrowed
  PyObject* globals = main_module ? PyModule_GetDict(main_module) : nullptr;
  if (globals == nullptr) return take_python_error();
  PyDict_SetItemString(globals, "__file__", name.get());

  PyRef result(PyEval_EvalCode(compiled.get(), globals, globals));
  RunOutcome outcome;
  if (!result) outcome = take_python_error(name.get(), text.get());
  // The program's output must be out before the tool reports anything on its own.
  flush_streams();
  return outcome;
}


// A program may recurse as deep as node lets it (about 10,000 calls of a simple function), not
// only to python3's default limit of 1,000; a deeper recursion still ends with RecursionError.
constexpr int kRecursionLimit = 16000;
// Python 3.11 runs most calls between Python functions without a C call of their own, but some go
// through C (a constructor, an operator, a key function of a sort, printing nested lists), each
// level taking up to a few kilobytes of C stack. The program runs on a thread whose stack holds
// the recursion limit's worth of such levels; only the pages a program touches are ever used.
constexpr std::size_t kRunStackSize = std::size_t{512} << 20;

RunOutcome run_outcome(const std::string& code, const std::string& file_name) {
  RunOutcome outcome;
  std::fflush(nullptr);
  const bool large = code.size() >= kLargeProgram;
  platform::AdvisedHeap heap(large ? kRunHeapStep : 0);
  if (large) {
    PyObjectArenaAllocator arenas{&heap, arena_from_heap, arena_to_heap};
    PyObject_SetArenaAllocator(&arenas);
  }
  if (std::optional<RunOutcome> failed = start_interpreter(file_name)) {
    outcome = std::move(*failed);
  } else {
    Py_SetRecursionLimit(kRecursionLimit);
    outcome = execute(code, file_name);
    // Shutting down flushes and closes the interpreter's streams and runs exit handlers.
    Py_FinalizeEx();
  }
  if (large) {
    // Arenas that outlive the interpreter still go back to the heap, without advice.
    PyObjectArenaAllocator arenas{nullptr, arena_from_heap, arena_to_heap};
    PyObject_SetArenaAllocator(&arenas);
  }
  return outcome;
}

struct RunOnThread {
  const std::string& code;
  const std::string& file_name;
  RunOutcome outcome;
};

sigset_t interrupt_signal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  return signals;
}

void* run_on_thread(void* argument) {
  auto& run = *static_cast<RunOnThread*>(argument);
  const sigset_t interrupt = interrupt_signal();
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
  try {
    run.outcome = run_outcome(run.code, run.file_name);
  } catch (const std::exception& e) {
    run.outcome = RunOutcome{RunEnd::kFailure, std::string("Internal error: ") + e.what(), ""};
  }
  return nullptr;
}

// Runs the interpreter, from its start to its shutdown, on a thread with a stack of
// kRunStackSize; that thread is the interpreter's main thread, which handles SIGINT. The waiting
// thread blocks SIGINT meanwhile, so that the signal reaches the program (also while it waits for
// its standard input) and not the thread that only waits. Without such a thread (the system
// refused one), on the calling thread.
RunOutcome run_with_deep_stack(const std::string& code, const std::string& file_name) {
  RunOnThread run{code, file_name, {}};
  const sigset_t interrupt = interrupt_signal();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, kRunStackSize) == 0 &&
              pthread_create(&thread, &attributes, run_on_thread, &run) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (started) {
    pthread_join(thread, nullptr);
  } else {
    run_on_thread(&run);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return std::move(run.outcome);
}

}  // namespace

void run_python_in_process(const std::string& code, const std::string& file_name) {
  RunOutcome outcome = run_with_deep_stack(code, file_name);
  switch (outcome.kind) {
    case RunEnd::kFinished:
      return;
    case RunEnd::kValueError:
      throw PythonValueError(outcome.message, outcome.traceback);
    case RunEnd::kFileNotFound:
      throw PythonFileNotFoundError(outcome.message, outcome.traceback);
    case RunEnd::kInterrupted:
      throw PythonInterrupted(outcome.traceback);
    case RunEnd::kFailure:
      break;
  }
  throw PythonFailure(outcome.message, outcome.traceback);
}

}  // namespace tavro::cli
