// The stages a build passes through, remembered for the detailed failure report: when a failure
// unwinds through a Stage, the stage adds its name to the failure trail, so the report can show
// where the failure arose without every stage catching and wrapping it.
#pragma once

#include <string>
#include <vector>

namespace tavro::build {

// Marks a stage of the work (a command, a pipeline step, one imported file).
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

// Forgets the trail; called before each command or build request runs.
void clear_failure_trail();

// The stages of the last failure, innermost first.
const std::vector<std::string>& failure_trail();

}  // namespace tavro::build
