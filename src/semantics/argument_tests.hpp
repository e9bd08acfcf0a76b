// The two kinds of argument test that built-in functions and member methods use. An exact test
// asks for one named type (or any): null, or a float where an int is asked for, does not pass. A
// fit test is the analyzer's assignability test (int fits float, null fits containers and classes,
// a subclass fits its base).
#pragma once

#include "semantics/types.hpp"

namespace tavro::semantics {

inline bool is_exactly(Type actual, Type wanted) {
  return actual == wanted || actual == ANY;
}

// int, float or any.
inline bool _is_numeric_type(Type type) { return type == INT || type == FLOAT || type == ANY; }

}  // namespace tavro::semantics
