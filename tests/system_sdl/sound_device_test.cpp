// Start-up without any usable audio output: OpenAL is given no backend it knows, so opening
// the default device fails. Its own binary, because OpenAL reads its configuration only once
// per process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/system_sdl.h"
#include "engine/utils.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace testing_support;

TEST(SoundDevice, NoAudioOutputIsFatal) {
  ScratchDir dir;
  write_file("alsoft.conf", "[general]\ndrivers = no-such-backend\n");
  const ChildResult r = run_in_child([&] {
    setenv("ALSOFT_CONF", (dir.path() + "/alsoft.conf").c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_LOGLEVEL", "0", 1);  // OpenAL's own complaint is not under test
    log_init("device.log", LOG_LEVEL_INFO);
    sound_init();
    LOG_INFO("survived");
    log_close();
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to open audio device\n");
  EXPECT_EQ(log_tail("device.log", 2),
            (std::vector<std::string>{"ERROR: Unable to open audio device", "INFO: Log closed"}));
}
