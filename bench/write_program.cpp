// Writes the benchmarks' generated program of about N megabytes (the analysable one, which every
// stage of a build runs on) to a file: write_program N FILE.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "generated_program.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_program MEGABYTES FILE\n";
    return 2;
  }
  const std::string text = tavro::bench::generate_analysable_program(std::strtoul(argv[1], nullptr, 10) * 1000 * 1000);
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  return out ? 0 : 1;
}
