/*
 * Runs the build with its sources read from disk and hands back either the generated text or the
 * located program. Each entry point fills a BuildRequest differently: plain, handing over its
 * text, or recording where lines came from. A failure the build stored is rethrown as that same
 * exception.
 */
#include "cli/pipeline.hpp"

#include <exception>

#include "build/build.hpp"
#include "cli/disk_sources.hpp"

namespace tavro::cli {

namespace {

// The build entry with the files on disk; a failure is thrown on, for the command's report.
build::LocatedProgram build_from_disk(build::BuildRequest request) {
  // The DiskSources lives on this frame, so request.sources points at it only for the duration of
  // build_program.
  const DiskSources disk;
  request.sources = &disk;
  build::BuildResult result = build::build_program(request);
  if (result.failure) std::rethrow_exception(result.failure);
  return std::move(result.program);
}

}  // namespace

std::string build_code(std::string_view source_code, const std::optional<std::string>& source_path,
                       std::string_view target) {
  return build_from_disk({.text = source_code, .path = source_path, .target = target}).code;
}

std::string build_code_releasing(std::string source_code, const std::optional<std::string>& source_path,
                                 std::string_view target, bool leave_to_exit) {
  // The view is taken from the string whose address goes into .release. Because source_code is
  // taken by value, that string belongs to this call.
  const std::string_view text = source_code;
  return build_from_disk({.text = text,
                          .path = source_path,
                          .target = target,
                          .release = &source_code,
                          .leave_to_exit = leave_to_exit})
      .code;
}

build::LocatedProgram build_located_code(std::string_view source_code,
                                         const std::optional<std::string>& source_path,
                                         std::string_view target) {
  return build_from_disk({.text = source_code, .path = source_path, .target = target, .locate = true});
}

std::string build_python(std::string_view source_code, const std::optional<std::string>& source_path) {
  return build_code(source_code, source_path, "python");
}

}  // namespace tavro::cli
