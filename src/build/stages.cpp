#include "build/stages.hpp"

#include <exception>

namespace tavro::build {

namespace {

// The driver's, one per process: a command, or one request of the page, runs at a time.
std::vector<std::string>& trail() {
  static std::vector<std::string> stages;
  return stages;
}

}  // namespace

Stage::Stage(std::string name) : name_(std::move(name)), uncaught_on_entry_(std::uncaught_exceptions()) {}

Stage::~Stage() {
  if (std::uncaught_exceptions() > uncaught_on_entry_) {
    try {
      record_failed_stage(std::move(name_));
    } catch (...) {
      // Out of memory while unwinding: the report simply misses this stage.
    }
  }
}

void record_failed_stage(std::string name) { trail().push_back(std::move(name)); }

void clear_failure_trail() { trail().clear(); }

const std::vector<std::string>& failure_trail() { return trail(); }

}  // namespace tavro::build
