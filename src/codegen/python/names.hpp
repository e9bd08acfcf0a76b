// How program names are written in Python text.
#pragma once

#include <string>
#include <string_view>

#include "codegen/shared/names.hpp"

namespace tavro::codegen::python {

// The Python reserved table (see names.cpp for its sources).
const shared::ReservedNames& python_reserved_names();

// The Python text of a program name: renamed when its base is reserved in Python.
std::string py_name(std::string_view name);

}  // namespace tavro::codegen::python
