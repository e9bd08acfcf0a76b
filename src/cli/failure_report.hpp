// The detailed failure report: the failure's kind, its full text and the chain of stages it
// passed through on its way up to the command line.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "build/stages.hpp"

namespace tavro::cli {

// The stages of a failure are recorded by the build (build/stages.hpp).
using build::clear_failure_trail;
using build::record_failed_stage;
using build::Stage;

// The report for the failure `error` (one of the tool's own errors or anything else), using the
// trail recorded while it unwound. Ends with a line feed.
std::string detailed_report(const std::exception_ptr& error);

}  // namespace tavro::cli
