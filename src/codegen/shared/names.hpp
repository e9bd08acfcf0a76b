// How program names are written in generated text, for both targets.
//
// A program name whose base (the name without its trailing underscores) is reserved in the target
// is written with one more underscore appended; every other name is written unchanged. A name is
// reserved when its base is in the target's table (the target's keywords and the names that the
// generated text itself relies on) or begins with "__tavro_" or "_tavro_", the prefixes of the
// names that the generators introduce.
//
// The mapping cannot make two names collide: a renamed name keeps its reserved base, while a name
// written unchanged has a base that is not reserved, and two renamed names differ exactly as the
// originals did. It is applied to every program name wherever one is written (variables,
// parameters, functions, classes, fields, methods, member accesses, catch and loop variables).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tavro::codegen::shared {

// The name without its trailing underscores ("x__" -> "x", "__" -> "").
std::string_view name_base(std::string_view name);

class ReservedNames {
 public:
  // `bases`: the target's reserved names. An entry is stored by its base, so "__init__" reserves
  // the base "__init": the program name "__init__" is then written "__init___".
  ReservedNames(std::initializer_list<std::string_view> bases);

  // True when a name with this base must be renamed.
  bool is_reserved_base(std::string_view base) const;

  // The text that stands for the program name `name` in the target.
  std::string rename(std::string_view name) const;

 private:
  std::unordered_set<std::string_view> bases_;
};

}  // namespace tavro::codegen::shared
