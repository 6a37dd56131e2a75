// The text example's committed font is exactly what the font baker makes from DejaVu Serif.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/support.h"

using namespace testing_support;

namespace {

TEST(ExampleAssets, BakingAgainReproducesTheCommittedFont) {
  ScratchDir scratch;
  const std::string bake = program_command(FONTBAKE_PATH) +
                           " /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf 24 serif24.bft"
                           " serif24.png examples/assets/serif24.png > /dev/null";
  ASSERT_EQ(std::system(bake.c_str()), 0);
  for (const char* name : {"serif24.bft", "serif24.png"}) {
    const std::string made = read_file(name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == read_file(source_dir() + "/examples/assets/" + name))
        << name << " differs from examples/assets/";
  }
}

}  // namespace
