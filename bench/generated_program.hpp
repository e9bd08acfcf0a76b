// The generated program the benchmarks measure: classes, functions and statements of every kind,
// repeated up to a size in bytes.
#pragma once

#include <cstddef>
#include <string>

namespace tavro::bench {

// A realistic program: classes with fields, a constructor and methods, functions with loops,
// conditions, switches, string interpolation, lists and dictionaries, and comments.
inline std::string generate_program(std::size_t target_bytes) {
  std::string out;
  out.reserve(target_bytes + 4096);
  for (int i = 0; out.size() < target_bytes; ++i) {
    std::string n = std::to_string(i);
    out += "// Inventory item " + n + " and the helpers that work on it.\n";
    out += "class Item" + n + " extends Base {\n";
    out += "    let name: string = \"item-" + n + "\";\n";
    out += "    let prices: list<float> = [1.5, 2.25, 3.0];\n";
    out += "    const limit: int = " + std::to_string(i % 97 + 3) + ";\n";
    out += "    constructor(name: string, count: int) {\n";
    out += "        this.name = name;\n";
    out += "        this.count = count * 2 + 1;\n";
    out += "    }\n";
    out += "    func total(discount: float): float {\n";
    out += "        let sum: float = 0.0;\n";
    out += "        for (p in prices) { sum += p * (1.0 - discount); }\n";
    out += "        return sum > 100.0 ? 100.0 : sum;\n";
    out += "    }\n";
    out += "}\n\n";
    out += "func report" + n + "(items: list<Item" + n + ">, tags: dict<string, list<int>>): string {\n";
    out += "    let text = \"\";\n";
    out += "    for (let i: int = 0; i < len(items); i++) {\n";
    out += "        let item = items[i];\n";
    out += "        if (item.count % 2 == 0 and item.name != \"\") {\n";
    out += "            text += \"${item.name}: ${item.total(0.1)}\\n\";\n";
    out += "        } else if (item.count > 10 || tags.has(item.name)) {\n";
    out += "            text = text + item.name.upper();\n";
    out += "        } else {\n";
    out += "            continue;\n";
    out += "        }\n";
    out += "    }\n";
    out += "    switch (len(text)) {\n";
    out += "        case 0: print(\"empty\");\n";
    out += "        default: print(text);\n";
    out += "    }\n";
    out += "    let codes: dict<string, int> = {\"a\": 1, \"b\": 2, \"c\": -3};\n";
    out += "    try { print(codes[\"a\"] ?? 0); } catch (e) { print(\"no code\"); }\n";
    out += "    return text;\n";
    out += "}\n\n";
  }
  return out;
}

// The same program with the base class its classes extend and dictionary lookups by a method the
// analyzer knows, so that it passes the analysis and every stage of a build runs on it.
inline std::string generate_analysable_program(std::size_t target_bytes) {
  const std::string program = "class Base {\n    let count: int = 0;\n}\n\n" + generate_program(target_bytes);
  std::string analysed;
  analysed.reserve(program.size() + program.size() / 50);
  for (std::size_t at = 0;;) {
    const std::size_t found = program.find(".has(", at);
    analysed.append(program, at, found == std::string::npos ? std::string::npos : found - at);
    if (found == std::string::npos) break;
    analysed += ".contains_key(";
    at = found + 5;
  }
  return analysed;
}

}  // namespace tavro::bench
