// The command line: parses the arguments, dispatches to compile_file or run_file, and turns every
// failure into one message on standard error and an exit status.
#pragma once

namespace tavro::cli {

int cli(int argc, char** argv);

}  // namespace tavro::cli
