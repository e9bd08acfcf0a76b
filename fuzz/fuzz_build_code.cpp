// libFuzzer target: arbitrary bytes as Tavro source text, compiled for both targets and formatted.
//
// The text goes through the same gate the tool puts in front of the pipeline (it must decode as
// UTF-8), then through `build_code` without a source path, once for Python and once for
// JavaScript, and through the formatter with its line ends as they are. Every failure the tool reports to its user with a message is a normal outcome here;
// anything else that escapes (another exception type, a crash, a sanitizer report, a leak, a hang
// or runaway memory) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "cli/pipeline.hpp"
#include "cli/source_files.hpp"
#include "codegen/transpile_error.hpp"
#include "format/format.hpp"
#include "frontend/syntax_errors.hpp"
#include "semantics/semantic_error.hpp"

namespace {

void build_for(std::string_view source, std::string_view target) {
  // Each failure adds the stages it unwound through to a trail kept for the detailed report; the
  // command line forgets it before each command, and so must every build here, or the trail grows
  // with every failing input and libFuzzer takes the growth for a leak.
  tavro::cli::clear_failure_trail();
  try {
    (void)tavro::cli::build_code(source, std::nullopt, target);
  } catch (const tavro::frontend::TavroSyntaxErrors&) {
  } catch (const tavro::semantics::TavroSemanticError&) {
  } catch (const tavro::cli::MissingFileError&) {
  } catch (const tavro::cli::InvalidValueError&) {
  } catch (const tavro::codegen::TranspileError&) {
  } catch (const tavro::cli::FileAccessError&) {
    // An absolute import path can name a folder or an unreadable file; the tool reports that in
    // detail with status 1.
  }
}

// The formatter refuses what does not parse, and reports (never writes) a result that would not
// keep the program's tokens; both are messages of the tool.
void format(const std::string& source) {
  try {
    (void)tavro::format::format_source(source);
  } catch (const tavro::frontend::TavroSyntaxErrors&) {
  } catch (const tavro::format::FormatFailure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string source;
  try {
    // The tool's own gate: undecodable bytes end it with an "Argument error" before any parsing.
    source = tavro::cli::decode_source_text(std::string(bytes), "<fuzz input>");
  } catch (const tavro::cli::InvalidValueError&) {
    return 0;
  }
  format(std::string(bytes));  // `fmt` reads the file's own line ends
  build_for(source, "python");
  build_for(source, "javascript");
  return 0;
}
