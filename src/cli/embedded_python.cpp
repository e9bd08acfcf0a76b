#include "cli/embedded_python.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/errors.hpp"
#include "cli/python_module/module_interface.hpp"

namespace tavro::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kModuleName = "tavro-python.so";

// Beside the tool (the build tree), where an installation puts it relative to the tool, and where
// this build made it (for other programs built with the driver, such as the test suites).
std::vector<fs::path> module_candidates() {
  std::vector<fs::path> candidates;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(self.parent_path() / kModuleName);
    candidates.push_back(self.parent_path() / TAVRO_PYTHON_MODULE_FROM_BINDIR / kModuleName);
  }
  candidates.emplace_back(TAVRO_PYTHON_MODULE_BUILT);
  return candidates;
}

python_module::RunEntry load_module() {
  std::string problems;
  for (const fs::path& candidate : module_candidates()) {
    std::error_code error;
    if (!fs::is_regular_file(candidate, error)) continue;
    // RTLD_GLOBAL: the interpreter's extension modules take libpython's symbols from the process.
    void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
      const char* reason = ::dlerror();
      problems += std::string("; ") + (reason ? reason : candidate.string());
      continue;
    }
    if (void* entry = ::dlsym(handle, python_module::kRunEntryName)) {
      return reinterpret_cast<python_module::RunEntry>(entry);
    }
    problems += "; " + candidate.string() + " has no entry " + python_module::kRunEntryName;
  }
  throw PythonFailure(std::string("Cannot load the embedded Python interpreter (") + kModuleName + ")" +
                          (problems.empty() ? std::string(": not found beside the tool") : problems),
                      "");
}

struct Outcome {
  python_module::RunEnd kind = python_module::RunEnd::kFailure;
  std::string message = "The embedded Python interpreter reported nothing";
  std::string traceback;
};

void receive(void* context, python_module::RunEnd end, const char* message, std::size_t message_size,
             const char* traceback, std::size_t traceback_size) {
  auto& outcome = *static_cast<Outcome*>(context);
  outcome.kind = end;
  outcome.message.assign(message, message_size);
  outcome.traceback.assign(traceback, traceback_size);
}

}  // namespace

void run_python_in_process(const std::string& code, const std::string& file_name) {
  const python_module::RunEntry run = load_module();
  Outcome outcome;
  run(code.data(), code.size(), file_name.c_str(), receive, &outcome);
  using Kind = python_module::RunEnd;
  switch (outcome.kind) {
    case Kind::kFinished:
      return;
    case Kind::kValueError:
      throw PythonValueError(outcome.message, outcome.traceback);
    case Kind::kFileNotFound:
      throw PythonFileNotFoundError(outcome.message, outcome.traceback);
    case Kind::kInterrupted:
      throw PythonInterrupted(outcome.traceback);
    case Kind::kFailure:
      break;
  }
  throw PythonFailure(outcome.message, outcome.traceback);
}

}  // namespace tavro::cli
