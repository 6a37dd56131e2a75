// Start-up without any usable audio output: OpenAL is given no backend it knows, so opening
// the default device fails. Its own binary, because OpenAL reads its configuration only once
// per process.
#include <gtest/gtest.h>

#include <cstdlib>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

TEST(SoundDevice, NoAudioOutputIsFatal) {
  ScratchDir dir;
  write_file("alsoft.conf", "[general]\ndrivers = no-such-backend\n");
  const FatalOutcome o = expect_fatal(
      [&] {
        setenv("ALSOFT_CONF", (dir.path() + "/alsoft.conf").c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        setenv("ALSOFT_LOGLEVEL", "0", 1);  // OpenAL's own complaint is not under test
        sound_init();
      },
      "Unable to open audio device");
  EXPECT_EQ(o.child.err, "ERROR: Unable to open audio device\n");
}
