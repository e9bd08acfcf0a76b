/*
 * Lets a test push generated program text through the command line's run path in a child process.
 * run_execute_entry puts the request into environment variables and starts this same executable
 * again. In that child, a static initializer reads the variables back before GoogleTest's main
 * runs. It then runs the program under the tool's failure handling and exits with the resulting
 * status.
 */
#include "execute_entry.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/cli.hpp"
#include "cli/commands.hpp"

namespace tavro::testing {

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Runs before GoogleTest's main when the executable was started as an entry.
[[maybe_unused]] const bool kEntryHook = [] {
  const std::optional<std::string> target = variable("TAVRO_TEST_EXECUTE");
  if (!target) return false;
  const std::string code = read_file(variable("TAVRO_TEST_CODE_FILE").value_or(""));
  const std::string input = variable("TAVRO_TEST_INPUT").value_or("prog.tavro");
  const std::optional<std::string> out = variable("TAVRO_TEST_OUT");
  // Only the presence of these two flags matters; the parent sets them to "1" when wanted and
  // unsets them otherwise.
  const bool save = variable("TAVRO_TEST_SAVE").has_value();
  const bool debug = variable("TAVRO_TEST_DEBUG").has_value();
  std::fputs("before\n", stdout);
  const int status = cli::run_guarded(debug, [&] { cli::execute_program(code, input, out, save, *target); });
  // Exiting here keeps GoogleTest's main from ever running in the child, so the child's standard
  // output starts with "before".
  std::exit(status);
}();

}  // namespace

ToolResult run_execute_entry(const ExecuteRequest& request, RunOptions options) {
  options.env_set["TAVRO_TEST_EXECUTE"] = request.target;
  // A file carries the text, since an environment variable cannot hold a null character.
  TempDir holder;
  const auto code_file = holder.write("generated.txt", request.code);
  options.env_set["TAVRO_TEST_CODE_FILE"] = code_file.string();
  options.env_set["TAVRO_TEST_INPUT"] = request.input;
  if (request.out) options.env_set["TAVRO_TEST_OUT"] = *request.out;
  if (request.save) options.env_set["TAVRO_TEST_SAVE"] = "1";
  if (request.debug) options.env_set["TAVRO_TEST_DEBUG"] = "1";
  for (const char* name : {"TAVRO_TEST_OUT", "TAVRO_TEST_SAVE", "TAVRO_TEST_DEBUG"}) {
    // Flags the request leaves off are unset, so values inherited from the parent's environment
    // cannot reach the child's hook.
    if (!options.env_set.count(name)) options.env_unset.push_back(name);
  }
  // On Linux, /proc/self/exe resolves to this test binary, so the child runs the same start-up
  // hook.
  return run_process(std::filesystem::read_symlink("/proc/self/exe").string(), {}, options);
}

}  // namespace tavro::testing
