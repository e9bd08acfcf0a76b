// Placeholder until the command line lands.
#include "cli/cli.hpp"

namespace tavro::cli {

int cli(int, char**) { return 1; }

}  // namespace tavro::cli
