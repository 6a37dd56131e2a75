// The committed default style files are exactly what the tools make: regenerating them in a
// scratch folder reproduces every byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/support.h"

using namespace testing_support;

namespace {

TEST(GuiStyleAssets, RegeneratingReproducesTheCommittedFiles) {
  ScratchDir scratch;
  const std::string committed = source_dir() + "/gui_style/";
  const std::string bake = program_command(FONTBAKE_PATH) +
                           " /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 16 nova.bft nova.png"
                           " gui_style/nova.png > /dev/null";
  ASSERT_EQ(std::system(bake.c_str()), 0);
  ASSERT_EQ(std::system((program_command(GUISTYLE_PATH) + " gui.png").c_str()), 0);
  for (const char* name : {"nova.bft", "nova.png", "gui.png"}) {
    const std::string made = read_file(name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == read_file(committed + name)) << name << " differs from gui_style/";
  }
  // The font names its sheet by the path under which gui_default_style("gui_style/") finds it
  // from the repository root.
  EXPECT_NE(read_file("nova.bft").find("gui_style/nova.png"), std::string::npos);
}

}  // namespace
