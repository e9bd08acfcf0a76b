/*
 * Places import names and serves files held in memory. import_file_name turns an import's text
 * into a file name. MemorySources stores each name under name_key, so main_key, import_key, exists
 * and read all compare lexically normalised paths. read decodes the stored bytes again on every
 * call.
 */
#include "build/sources.hpp"

#include <filesystem>

#include "build/errors.hpp"
#include "build/paths.hpp"
#include "build/source_text.hpp"

namespace tavro::build {

namespace {

// A name's key: its path resolved lexically ("a/./b/../c" is "a/c"), without a trailing slash.
std::string name_key(const std::string& name) {
  // lexically_normal keeps a trailing separator ("lib/" stays "lib/"), so the loop strips it; the
  // size check keeps a lone "/".
  std::string key = std::filesystem::path(name).lexically_normal().generic_string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

}  // namespace

std::string import_file_name(const std::string& module_path) {
  std::string path = normalize_path_text(module_path);
  const std::string name = last_component(path);
  if (name.empty()) {
    throw InvalidValueError("Import path '" + module_path + "' does not name a file");
  }
  // A name whose component_extension is nonempty is kept exactly as normalised.
  if (component_extension(name).empty()) path += ".tavro";
  return path;
}

MemorySources::MemorySources(const std::map<std::string, std::string>& files) {
  // Names that normalise to the same key collide; emplace keeps the first in the map's name order
  // and drops the later text.
  for (const auto& [name, text] : files) files_.emplace(name_key(name), text);
}

std::string MemorySources::main_key(const std::string& path) const { return name_key(path); }

std::string MemorySources::import_key(const std::string& file_name,
                                      const std::optional<std::string>& importer) const {
  const std::filesystem::path name(file_name);
  if (name.is_absolute() || !importer) return name_key(file_name);
  // "helpers.tavro" from "lib/util.tavro" becomes "lib/helpers.tavro"; an importer with no folder
  // has an empty parent, leaving the name as it is.
  return name_key((std::filesystem::path(*importer).parent_path() / name).generic_string());
}

bool MemorySources::exists(const std::string& key) const { return files_.count(key) > 0; }

std::string MemorySources::read(const std::string& key) const {
  const auto found = files_.find(key);
  if (found == files_.end()) throw MissingFileError("File does not exist: " + key);
  // Each read decodes again, so line ends come back as LF even when the map holds CR LF.
  return decode_source_text(found->second, key);
}

}  // namespace tavro::build
