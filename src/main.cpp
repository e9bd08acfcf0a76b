/*
 * Passes the process's arguments to tavro::cli::cli and exits with its result.
 */
#include "cli/cli.hpp"

int main(int argc, char** argv) { return tavro::cli::cli(argc, argv); }
