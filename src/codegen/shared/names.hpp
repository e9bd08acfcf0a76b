// How program names are written in generated text, for both targets.
//
// A program name whose base (the name without its trailing underscores) is reserved in the target
// is written with one more underscore appended; every other name is written unchanged. A name is
// reserved when its base is in the target's table (the target's keywords and the names that the
// generated text itself relies on) or begins with "__tavro_" or "_tavro_", the prefixes of the
// names that the generators introduce.
//
// A target that gives names with two leading underscores a meaning of their own (Python mangles
// `__x` inside a class body and reserves `__x__` for its object machinery) has a dunder prefix:
// a program name that begins with two underscores, or with that prefix, is written as the prefix
// followed by the name ("__x" -> "_tavro_dunder__x"), before any other rule. The prefix begins
// with "_tavro_", so no name the target sees begins with two underscores unless the generator
// wrote it.
//
// The mapping cannot make two names collide: a prefixed name begins with the prefix, which no
// other written name does (a name that begins with it is itself prefixed, and appending an
// underscore to a shorter name cannot complete the prefix, which ends with a letter); a renamed
// name keeps its reserved base, while a name written unchanged has a base that is not reserved;
// and two renamed or two prefixed names differ exactly as the originals did. It is applied to
// every program name wherever one is written (variables, parameters, functions, classes, fields,
// methods, member accesses, catch and loop variables).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tavro::codegen::shared {

// The name without its trailing underscores ("x__" -> "x", "__" -> "").
std::string_view name_base(std::string_view name);

// How a program name is written: as it stands, with one more underscore, or after the dunder
// prefix.
enum class Renaming : std::uint8_t { none, underscore, dunder };

class ReservedNames {
 public:
  // `bases`: the target's reserved names. An entry is stored by its base, so "__init__" reserves
  // the base "__init": the program name "__init__" is then written "__init___".
  ReservedNames(std::initializer_list<std::string_view> bases);
  // The same, for a target with a dunder prefix (above); it must begin with "_tavro_" and end
  // with a letter.
  ReservedNames(std::string_view dunder_prefix, std::initializer_list<std::string_view> bases);

  // True when a name with this base must be renamed.
  bool is_reserved_base(std::string_view base) const;

  // True when the name is written with the dunder prefix.
  bool takes_dunder_prefix(std::string_view name) const;
  std::string_view dunder_prefix() const { return dunder_prefix_; }

  // The text that stands for the program name `name` in the target.
  std::string rename(std::string_view name) const;
  // The same, appended to `out`.
  void append(std::string& out, std::string_view name) const { append(out, name, renaming(name)); }
  // The same in two steps: how the name is written (which a generator may keep), and writing it so.
  Renaming renaming(std::string_view name) const;
  void append(std::string& out, std::string_view name, Renaming renaming) const {
    if (renaming == Renaming::dunder) out += dunder_prefix_;
    out += name;
    if (renaming == Renaming::underscore) out += '_';
  }

 private:
  // A first sieve in front of the table: one bit per (length, first character) of the reserved
  // bases, so that most names are told apart without hashing them.
  static std::size_t sieve_bit(std::string_view base) {
    return (base.size() < 32 ? base.size() : 31) * 128 + (static_cast<unsigned char>(base.front()) & 127);
  }
  bool may_be_listed(std::string_view base) const {
    const std::size_t bit = sieve_bit(base);
    return (sieve_[bit / 64] >> (bit % 64) & 1) != 0;
  }

  std::string_view dunder_prefix_;
  std::unordered_set<std::string_view> bases_;
  std::array<std::uint64_t, 32 * 128 / 64> sieve_{};
};

}  // namespace tavro::codegen::shared
