// libFuzzer target: arbitrary bytes as Tavro source text, compiled for both targets.
//
// The text goes through the same gate the tool puts in front of the pipeline (it must decode as
// UTF-8), then through `build_code` without a source path, once for Python and once for
// JavaScript. Every failure the tool reports to its user with a message is a normal outcome here;
// anything else that escapes (another exception type, a crash, a sanitizer report, a leak, a hang
// or runaway memory) is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/errors.hpp"
#include "cli/failure_report.hpp"
#include "cli/pipeline.hpp"
#include "codegen/transpile_error.hpp"
#include "frontend/syntax_errors.hpp"
#include "semantics/semantic_error.hpp"

namespace {

// Strict UTF-8 as a Python 3 decoder accepts it: no overlong forms, no surrogates, nothing past
// U+10FFFF. NUL and every other code point are allowed.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b1 < low || b1 > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if (b < 0x80 || b > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  // Undecodable bytes end the tool with an "Argument error" before any parsing.
  if (!is_valid_utf8(source)) return 0;
  build_for(source, "python");
  build_for(source, "javascript");
  return 0;
}
