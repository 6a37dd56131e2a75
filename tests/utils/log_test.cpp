#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include <quarn/utils.h>
#include "support/support.h"

using namespace quarn;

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

namespace {

// What the fatal hook and the shutdown steps say goes to standard output, which run_in_child
// hands back, so the test sees how often and in which order they ran.
void print_hook(const char* message, void* user) {
  std::printf("%s: %s\n", static_cast<const char*>(user), message);
}

void print_step(void* name) { std::printf("%s\n", static_cast<const char*>(name)); }

char kStepA[] = "step A";
char kStepB[] = "step B";
char kStepC[] = "step C";

}  // namespace

// The program sees the fatal error once, before the usual end: the same log, the same line on
// standard error, status 1. The hook cannot cancel the end, not even by throwing.
TEST(Log, FatalHookSeesTheMessageOnceThenTheEndFollows) {
  struct Case {
    const char* what;
    std::function<void()> raise;
  };
  const Case cases[] = {
      {"LOG_ERROR", [] { LOG_ERROR("Unable to open file %s", "missing.png"); }},
      {"an error line sent, then the end",
       [] {
         send(LOG_LEVEL_ERROR, "Unable to open file %s", "missing.png");
         log_fatal_exit();
       }},
      {"a hook that throws",
       [] {
         log_set_fatal_hook([](const char*, void*) { throw 1; }, nullptr);
         try {
           LOG_ERROR("Unable to open file %s", "missing.png");
         } catch (...) {
           std::puts("the end was cancelled");
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const FatalOutcome o = expect_fatal(
        [&c] {
          log_set_fatal_hook(print_hook, const_cast<char*>("hook"));
          LOG_INFO("before");
          c.raise();
        },
        "Unable to open file missing.png");
    EXPECT_EQ(o.child.err, "ERROR: Unable to open file missing.png\n");
    EXPECT_EQ(o.log, (std::vector<std::string>{"INFO: Log initialized", "INFO: before",
                                               "ERROR: Unable to open file missing.png",
                                               "INFO: Log closed"}));
    const bool throws = std::string(c.what) == "a hook that throws";
    EXPECT_EQ(o.child.out, throws ? "" : "hook: Unable to open file missing.png\n");
  }
}

// The fatal end runs the registered steps once each, the latest first; a removed step and an
// ordinary exit run none. Steps registered by another process (the parent of a fork) stay out.
TEST(Log, ShutdownStepsRunOnceInReverseOrderOnlyOnTheFatalEnd) {
  log_add_shutdown_step(print_step, const_cast<char*>("parent's step"));
  ScratchDir dir;
  const FatalOutcome fatal = expect_fatal(
      [] {
        log_set_fatal_hook(print_hook, const_cast<char*>("hook"));
        log_add_shutdown_step(print_step, kStepA);
        log_add_shutdown_step(print_step, kStepB);
        log_add_shutdown_step(print_step, kStepC);
        log_add_shutdown_step(print_step, kStepA);  // already there: still once
        log_remove_shutdown_step(print_step, kStepB);
        log_remove_shutdown_step(print_step, kStepB);  // no longer there: ignored
        LOG_ERROR("the end");
      },
      "the end");
  EXPECT_EQ(fatal.child.out, "hook: the end\nstep C\nstep A\n");

  const ChildResult ordinary = run_in_child([] {
    log_add_shutdown_step(print_step, kStepA);
    std::exit(0);
  });
  EXPECT_TRUE(ordinary.exited);
  EXPECT_EQ(ordinary.status, 0);
  EXPECT_EQ(ordinary.out, "");
  log_remove_shutdown_step(print_step, const_cast<char*>("parent's step"));
}

TEST(Log, TooManyShutdownStepsIsFatal) {
  static char names[LOG_MAX_SHUTDOWN_STEPS + 1][8];
  ScratchDir dir;
  const FatalOutcome o = expect_fatal(
      [] {
        for (uint32_t i = 0; i <= LOG_MAX_SHUTDOWN_STEPS; ++i) {
          std::snprintf(names[i], sizeof names[i], "step %u", i);
          log_add_shutdown_step(print_step, names[i]);
        }
      },
      "Too many shutdown steps");
  // The steps registered before the refused one still run, the latest first.
  std::string expected;
  for (uint32_t i = LOG_MAX_SHUTDOWN_STEPS; i-- > 0;) expected += "step " + std::to_string(i) + "\n";
  EXPECT_EQ(o.child.out, expected);
}

namespace {

void raising_step(void*) {
  std::puts("raising step");
  LOG_ERROR("inside a step");
}

void raising_hook(const char* message, void*) {
  std::printf("hook: %s\n", message);
  LOG_ERROR("inside the hook");
}

}  // namespace

// A fatal error raised while the fatal end runs does not start it again: it is logged, the end
// goes on where it was (no step and no hook twice), and the process exits once with status 1.
TEST(Log, FatalErrorDuringTheFatalEndEndsOnce) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string inner;          // the second error line
    std::string out;            // what the hook and the steps printed
    bool inner_in_log;          // false once the log is already closed
  };
  const Case cases[] = {
      {"in a shutdown step",
       [] {
         log_set_fatal_hook(print_hook, const_cast<char*>("hook"));
         log_add_shutdown_step(print_step, kStepA);
         log_add_shutdown_step(raising_step, nullptr);
         log_add_shutdown_step(print_step, kStepC);
       },
       "inside a step", "hook: outer\nstep C\nraising step\nstep A\n", true},
      {"in the hook",
       [] {
         log_set_fatal_hook(raising_hook, nullptr);
         log_add_shutdown_step(print_step, kStepA);
       },
       "inside the hook", "hook: outer\nstep A\n", true},
      {"during the exit",
       [] {
         log_set_fatal_hook(print_hook, const_cast<char*>("hook"));
         log_add_shutdown_step(print_step, kStepA);
         std::atexit([] { LOG_ERROR("during the exit"); });
       },
       "during the exit", "hook: outer\nstep A\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ChildResult r = run_in_child([&c] {
      log_init("zarnel.log", LOG_LEVEL_INFO);
      c.arrange();
      LOG_ERROR("outer");
    });
    EXPECT_TRUE(r.exited) << "ended by signal " << r.status;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ERROR: outer\nERROR: " + c.inner + "\n");
    EXPECT_EQ(r.out, c.out);
    std::vector<std::string> expected = {"INFO: Log initialized", "ERROR: outer"};
    if (c.inner_in_log) expected.push_back("ERROR: " + c.inner);
    expected.push_back("INFO: Log closed");
    EXPECT_EQ(read_lines("zarnel.log"), expected);
  }
}
