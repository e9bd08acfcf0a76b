// Python.h must come first: it sets feature macros that the system headers read.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "cli/embedded_python.hpp"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/errors.hpp"

namespace tavro::cli {

namespace {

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
// name.
constexpr const char* kHelpers = R"(
def register_source(name, text):
    import linecache
    linecache.cache[name] = (len(text), None, text.splitlines(True), name)

def format_exception(error):
    import traceback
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

// What a failed step raised, taken out of the interpreter as C++ values.
struct CaughtPythonError {
  enum class Kind { kValueError, kFileNotFound, kInterrupted, kOther } kind = Kind::kOther;
  std::string type_name;
  std::string message;
  std::string traceback;
};

CaughtPythonError take_python_error(PyObject* helpers) {
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value != nullptr && traceback != nullptr) PyException_SetTraceback(value, traceback);
  PyRef owned_type(type), owned_value(value), owned_traceback(traceback);

  CaughtPythonError caught;
  if (value == nullptr) {
    caught.type_name = "unknown Python error";
    return caught;
  }
  if (PyErr_GivenExceptionMatches(value, PyExc_ValueError)) {
    caught.kind = CaughtPythonError::Kind::kValueError;
  } else if (PyErr_GivenExceptionMatches(value, PyExc_FileNotFoundError)) {
    caught.kind = CaughtPythonError::Kind::kFileNotFound;
  } else if (PyErr_GivenExceptionMatches(value, PyExc_KeyboardInterrupt)) {
    caught.kind = CaughtPythonError::Kind::kInterrupted;
  }
  caught.type_name = Py_TYPE(value)->tp_name;
  caught.message = str_of(value);
  if (helpers != nullptr) {
    PyObject* format = PyDict_GetItemString(helpers, "format_exception");  // borrowed
    PyRef formatted(format ? PyObject_CallOneArg(format, value) : nullptr);
    if (formatted) {
      caught.traceback = utf8_of(formatted.get());
    } else {
      PyErr_Clear();
    }
  }
  if (caught.traceback.empty()) caught.traceback = caught.type_name + ": " + caught.message + "\n";
  return caught;
}

[[noreturn]] void raise_caught(const CaughtPythonError& caught) {
  switch (caught.kind) {
    case CaughtPythonError::Kind::kValueError:
      throw PythonValueError(caught.message, caught.traceback);
    case CaughtPythonError::Kind::kFileNotFound:
      throw PythonFileNotFoundError(caught.message, caught.traceback);
    case CaughtPythonError::Kind::kInterrupted:
      throw PythonInterrupted(caught.traceback);
    case CaughtPythonError::Kind::kOther:
      break;
  }
  std::string message = caught.type_name;
  if (!caught.message.empty()) message += ": " + caught.message;
  throw PythonFailure(message, caught.traceback);
}

void start_interpreter(const std::string& file_name) {
  // The same start-up a `python3` command gets (locale, UTF-8 mode, PYTHON* variables), so the
  // program prints non-ASCII text exactly as python3 would on this machine.
  PyPreConfig preconfig;
  PyPreConfig_InitPythonConfig(&preconfig);
  PyStatus status = Py_PreInitialize(&preconfig);
  if (PyStatus_Exception(status)) {
    throw PythonFailure(std::string("Cannot start the embedded Python interpreter: ") +
                            (status.err_msg ? status.err_msg : "unknown reason"),
                        "");
  }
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
  if (PyStatus_Exception(status)) {
    throw PythonFailure(std::string("Cannot start the embedded Python interpreter: ") +
                            (status.err_msg ? status.err_msg : "unknown reason"),
                        "");
  }
  // The interpreter ignores SIGPIPE so that writes into a closed pipe raise BrokenPipeError. The
  // tool behaves as other command-line programs instead: output into a pipe whose reader has gone
  // (`tavro run p.tavro | head -1`) ends it quietly, by that signal.
  std::signal(SIGPIPE, SIG_DFL);
}

// Runs the program; returns the error it raised, if any. Every Python object is released before
// this returns, so the interpreter can be shut down afterwards.
std::optional<CaughtPythonError> execute(const std::string& code, const std::string& file_name) {
  PyRef helpers(PyDict_New());
  if (!helpers) return take_python_error(nullptr);
  PyDict_SetItemString(helpers.get(), "__builtins__", PyEval_GetBuiltins());
  PyRef defined(PyRun_String(kHelpers, Py_file_input, helpers.get(), helpers.get()));
  if (!defined) return take_python_error(nullptr);

  auto call_helper = [&](const char* name, PyObject* arguments) {
    PyObject* helper = PyDict_GetItemString(helpers.get(), name);  // borrowed
    PyRef result(helper ? PyObject_CallObject(helper, arguments) : nullptr);
    if (!result) PyErr_Clear();
  };

  PyRef name(PyUnicode_DecodeFSDefault(file_name.c_str()));
  PyRef text(PyUnicode_DecodeUTF8(code.data(), static_cast<Py_ssize_t>(code.size()), "strict"));
  if (!name || !text) return take_python_error(helpers.get());
  {
    PyRef arguments(PyTuple_Pack(2, name.get(), text.get()));
    if (arguments) call_helper("register_source", arguments.get());
  }

  // Compiling first keeps text that the interpreter rejects apart from errors the program raises:
  // a rejected text is never reported as the program's own ValueError.
  PyObject* builtins = PyEval_GetBuiltins();                     // borrowed
  PyObject* compile = PyDict_GetItemString(builtins, "compile");  // borrowed
  PyRef compiled(compile ? PyObject_CallFunction(compile, "OOs", text.get(), name.get(), "exec") : nullptr);
  if (!compiled) {
    CaughtPythonError caught = take_python_error(helpers.get());
    caught.kind = CaughtPythonError::Kind::kOther;
    return caught;
  }

  PyObject* main_module = PyImport_AddModule("__main__");  // borrowed
  PyObject* globals = main_module ? PyModule_GetDict(main_module) : nullptr;
  if (globals == nullptr) return take_python_error(helpers.get());
  PyDict_SetItemString(globals, "__file__", name.get());

  PyRef result(PyEval_EvalCode(compiled.get(), globals, globals));
  std::optional<CaughtPythonError> caught;
  if (!result) caught = take_python_error(helpers.get());
  // The program's output must be out before the tool reports anything on its own.
  call_helper("flush_streams", nullptr);
  return caught;
}

}  // namespace

void run_python_in_process(const std::string& code, const std::string& file_name) {
  std::fflush(nullptr);
  start_interpreter(file_name);
  std::optional<CaughtPythonError> caught = execute(code, file_name);
  // Shutting down flushes and closes the interpreter's streams and runs exit handlers.
  Py_FinalizeEx();
  if (caught) raise_caught(*caught);
}

}  // namespace tavro::cli
