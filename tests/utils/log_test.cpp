#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <quarn/utils.h>
#include "support/support.h"

using namespace testing_support;

namespace {

void send(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_send(level, format, args);
  va_end(args);
}

}  // namespace

TEST(Log, WritesOneLinePerMessageBetweenOpenAndClose) {
  ScratchDir dir;
  write_file("zarnel.log", "old contents\n");
  ASSERT_TRUE(log_init("zarnel.log", LOG_LEVEL_INFO));
  LOG_INFO("count %u, size %zu", 3u, static_cast<size_t>(7));
  LOG_WARNING("%s", "100% plain");
  send(3, "odd level");
  send(static_cast<LogLevel>(-1), "negative level");
  LOG_INFO("%s", "");
  log_close();
  LOG_INFO("after close is dropped");
  std::vector<std::string> expected = {
      "INFO: Log initialized", "INFO: count 3, size 7", "WARNING: 100% plain",
      "???: odd level",        "???: negative level",   "INFO: ",
      "INFO: Log closed",
  };
  EXPECT_EQ(read_lines("zarnel.log"), expected);
}

TEST(Log, LongMessageIsCutTo511Characters) {
  ScratchDir dir;
  ASSERT_TRUE(log_init("zarnel.log", LOG_LEVEL_INFO));
  std::string text(700, 'x');
  LOG_INFO("%s", text.c_str());
  log_close();
  auto lines = read_lines("zarnel.log");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "INFO: " + std::string(511, 'x'));
}

TEST(Log, InitFailsWithoutWritingWhenFileCannotBeOpened) {
  EXPECT_FALSE(log_init("/nonexistent-folder/zarnel.log", LOG_LEVEL_INFO));
}

TEST(Log, FatalErrorClosesTheLogAndExitsNonZero) {
  ScratchDir dir;
  const FatalOutcome o = expect_fatal(
      [] {
        LOG_INFO("before");
        LOG_ERROR("Unable to open file %s", "missing.png");
      },
      "Unable to open file missing.png");
  std::vector<std::string> expected = {"INFO: Log initialized", "INFO: before",
                                       "ERROR: Unable to open file missing.png",
                                       "INFO: Log closed"};
  EXPECT_EQ(o.log, expected);
  EXPECT_EQ(o.child.err, "ERROR: Unable to open file missing.png\n");
}

TEST(Log, FatalErrorWithoutLogStillEndsTheProcess) {
  ChildResult r = run_in_child([] { LOG_ERROR("no log open"); });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: no log open\n");
}

TEST(Log, EveryLineIsOnDiskBeforeTheProcessIsKilled) {
  ScratchDir dir;
  ChildResult r = run_in_child([] {
    log_init("zarnel.log", LOG_LEVEL_INFO);
    LOG_INFO("Video initialized");
    LOG_WARNING("last words");
    std::raise(SIGKILL);
  });
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.status, SIGKILL);
  std::vector<std::string> expected = {"INFO: Log initialized", "INFO: Video initialized",
                                       "WARNING: last words"};
  EXPECT_EQ(read_lines("zarnel.log"), expected);
}

// A log that cannot be opened or written is said once on standard error; the program goes on
// and a fatal error still reaches standard error.
TEST(Log, UnusableLogIsSaidOnceAndTheProgramGoesOn) {
  struct Case {
    const char* what;
    std::string path;
    std::string notice;  // the one line expected on standard error
  };
  ScratchDir dir;
  ASSERT_EQ(mkdir("taken", 0755), 0);
  ASSERT_EQ(mkdir("readonly", 0555), 0);
  std::vector<Case> cases = {
      {"a directory in its place", "taken",
       "WARNING: Unable to open the log taken: Is a directory"},
      {"a full disk", "/dev/full",
       "WARNING: Unable to write the log /dev/full: No space left on device"},
  };
  // Permissions do not hold the superuser back.
  if (geteuid() != 0) {
    cases.push_back({"a read-only folder", "readonly/zarnel.log",
                     "WARNING: Unable to open the log readonly/zarnel.log: Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.path;
    ChildResult r = run_in_child([&path] {
      log_init(path.c_str(), LOG_LEVEL_INFO);
      for (int i = 0; i < 5; ++i) LOG_INFO("line %d", i);
      LOG_WARNING("a warning");
      log_close();
      std::puts("went on");
      LOG_ERROR("the end");
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "went on\n");
    EXPECT_EQ(r.err, c.notice + "\nERROR: the end\n");
  }
}

// The end of every fatal error, also reached directly by a caller that sent its error line
// itself (the façade's Log::error).
TEST(Log, FatalExitClosesTheLogAndExitsWithOne) {
  ScratchDir dir;
  ChildResult r = run_in_child([] {
    log_init("zarnel.log", LOG_LEVEL_INFO);
    LOG_INFO("before");
    log_fatal_exit();
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(
      read_lines("zarnel.log"),
      (std::vector<std::string>{"INFO: Log initialized", "INFO: before", "INFO: Log closed"}));
}
