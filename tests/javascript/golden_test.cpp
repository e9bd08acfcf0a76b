// Golden tests of the exact JavaScript text: each golden/NAME.tavro stands beside NAME.js, the
// text that `compile --target js` must produce for it, and that text must load in Node.js.
//
// After a deliberate change of the generated text, refresh every expectation with
//   UPDATE_GOLDEN=1 ./build/tests/javascript_tests --gtest_filter='*Golden*'
// and review the change as a diff of tests/javascript/golden/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "js_support.hpp"

namespace fs = std::filesystem;
using namespace tavro::testing;

namespace {

std::vector<fs::path> golden_sources() {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(fs::path(TAVRO_TESTS_DIR) / "javascript" / "golden")) {
    if (entry.path().extension() == ".tavro") sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

}  // namespace

class Golden : public ::testing::TestWithParam<fs::path> {};

TEST_P(Golden, GeneratedTextMatchesAndLoadsInNode) {
  const fs::path& source = GetParam();
  const std::string js = build_js(read_file(source));
  fs::path expected_path = source;
  expected_path.replace_extension(".js");
  if (std::getenv("UPDATE_GOLDEN") != nullptr) write_file(expected_path, js);
  ASSERT_TRUE(fs::exists(expected_path)) << "no expectation yet; run with UPDATE_GOLDEN=1";
  EXPECT_EQ(js, read_file(expected_path));

  const ToolResult check = run_node(js, "", {"--check"});
  EXPECT_EQ(check.status, 0) << check.err;
}

INSTANTIATE_TEST_SUITE_P(JavaScript, Golden, ::testing::ValuesIn(golden_sources()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           return info.param.stem().string();
                         });
