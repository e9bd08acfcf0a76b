// The detailed failure report: the failure's kind, its full text and the chain of stages it
// passed through on its way up to the command line.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace tavro::cli {

// Marks a stage of the work (a command, a pipeline step, one imported file). When a failure
// unwinds through it, the stage adds its name to the failure trail, so the report can show where
// the failure arose without every stage catching and wrapping it.
class Stage {
 public:
  explicit Stage(std::string name);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

 private:
  std::string name_;
  int uncaught_on_entry_;
};

// Adds a stage to the trail of the failure now unwinding (innermost first).
void record_failed_stage(std::string name);

// Forgets the trail; called before each command runs.
void clear_failure_trail();

// The report for the failure `error` (one of the tool's own errors or anything else), using the
// trail recorded while it unwound. Ends with a line feed.
std::string detailed_report(const std::exception_ptr& error);

}  // namespace tavro::cli
