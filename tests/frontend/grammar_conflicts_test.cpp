// The grammar's precedence declarations may settle only the choices between operators of the
// expression rules (calls, indexing and member accesses among them). Bison lists every choice they
// settle in its report; a new conflict anywhere else (a statement form, a type, a dictionary entry)
// must fail the build's tests instead of being resolved quietly by a precedence that happens to
// apply.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string read_report() {
  std::ifstream in(TAVRO_GRAMMAR_REPORT);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GrammarConflicts, PrecedenceSettlesOnlyOperatorChoicesInExpressions) {
  std::string report = read_report();
  ASSERT_FALSE(report.empty()) << "no grammar report at " << TAVRO_GRAMMAR_REPORT;

  // The numbered rules of the report's "Grammar" section, with the name on their left-hand side;
  // a line starting with "|" continues the previous name.
  std::map<int, std::string> rule_names;
  std::istringstream lines(report.substr(0, report.find("\nTerminals")));
  static const std::regex kRule(R"(^\s*(\d+)\s+(\S+):)");
  static const std::regex kAlternative(R"(^\s*(\d+)\s+\|)");
  std::string line, current;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, kRule)) {
      current = m[2];
      rule_names[std::stoi(m[1])] = current;
    } else if (std::regex_search(line, m, kAlternative)) {
      rule_names[std::stoi(m[1])] = current;
    }
  }
  ASSERT_FALSE(rule_names.empty());

  const std::set<std::string> operator_rules = {"expr", "expr_nb", "header_expr"};
  const std::set<std::string> operators = {"QMARK",    "QQ",       "OR",     "PIPEPIPE", "AND",   "AMPAMP",
                                           "EQEQ",     "NOTEQ",    "LESSTHAN", "LESSEQ", "MORETHAN", "MOREEQ",
                                           "PLUS",     "MINUS",    "STAR",   "SLASH",    "PERCENT",
                                           "DOT",      "LPAR",     "LSQB"};
  static const std::regex kConflict(R"(Conflict between rule (\d+) and token (\S+) resolved)");
  int settled = 0;
  for (auto it = std::sregex_iterator(report.begin(), report.end(), kConflict); it != std::sregex_iterator();
       ++it) {
    ++settled;
    const std::string& rule = rule_names[std::stoi((*it)[1])];
    std::string token = (*it)[2];
    EXPECT_TRUE(operator_rules.count(rule)) << "precedence settles a conflict in rule '" << rule << "'";
    EXPECT_TRUE(operators.count(token)) << "precedence settles a conflict on token '" << token << "'";
  }
  EXPECT_GT(settled, 0) << "the report lists no settled conflicts: has its format changed?";
}

}  // namespace
