// The function table starts with the 25 built-in functions. Every parameter is `any`; most of them
// have stricter rules of their own (builtin_functions.cpp), for which only the name matters here.
#include "semantics/analyzer_impl.hpp"
#include "semantics/diagnostics.hpp"

namespace tavro::semantics {

namespace {

// One built-in function row. Only the number of parameter names is used (as the arity), and the
// result type is what a call is given when no stricter rule applies.
struct BuiltinRow {
  const char* name;
  std::vector<const char*> params;
  Type result;
};

// Built once, on the first call. Its order is the order in which the built-ins enter
// function_symbols_.
const std::vector<BuiltinRow>& builtin_rows() {
  static const std::vector<BuiltinRow> rows{
      {"print", {"value"}, VOID},
      {"len", {"value"}, INT},
      {"input", {"prompt"}, STRING},
      {"str", {"value"}, STRING},
      {"int", {"value"}, INT},
      {"float", {"value"}, FLOAT},
      {"bool", {"value"}, BOOL},
      {"type_of", {"value"}, STRING},
      {"abs", {"value"}, ANY},
      {"min", {"left", "right"}, ANY},
      {"max", {"left", "right"}, ANY},
      {"pow", {"base", "exp"}, ANY},
      {"round", {"value"}, INT},
      {"floor", {"value"}, INT},
      {"ceil", {"value"}, INT},
      {"random", {"min", "max"}, INT},
      {"date", {"year", "month", "day"}, DATE},
      {"datetime", {"year", "month", "day", "hour", "minute", "second"}, DATETIME},
      {"today", {}, DATE},
      {"now", {}, DATETIME},
      {"sqrt", {"value"}, FLOAT},
      {"log", {"value"}, FLOAT},
      {"sin", {"value"}, FLOAT},
      {"cos", {"value"}, FLOAT},
      {"tan", {"value"}, FLOAT},
  };
  return rows;
}

}  // namespace

// Each row becomes a symbol with no declaration. That null declaration is what makes
// _name_call_type treat the name as a built-in. The class index -1 marks the global name as a
// function, not a class.
Analyzer::Analyzer(ast::Arena& arena, Facts& facts) : arena_(arena), facts_(facts), types_(facts.types()) {
  for (const BuiltinRow& row : builtin_rows()) {
    CallableSymbol symbol;
    symbol.name = row.name;
    symbol.builtin_arity = row.params.size();
    symbol.result = row.result;
    function_symbols_.push_back(symbol);
    globals_.emplace(row.name, GlobalName{&function_symbols_.back(), -1});
  }
}

// Forwards to the shared reporter, which uses the node for the message's position.
void Analyzer::error(const std::string& message, const ast::Node* node) const {
  semantics::error(message, node);
}

}  // namespace tavro::semantics
