// Helpers shared by the test suites.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Result of running code in a forked child process.
struct ChildResult {
  bool exited = false;  // ended through exit() rather than a signal
  int status = -1;      // exit status when exited, else the signal number
  std::string err;      // everything the child wrote to standard error
  std::string out;      // everything the child wrote to standard output
};

// Runs body in a child process (fatal paths end the process, so they are run apart). If body
// returns, the child exits with status 0.
ChildResult run_in_child(const std::function<void()>& body);

// A fresh temporary folder that becomes the working directory for the fixture's lifetime and
// is removed afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_cwd_;
};

std::string read_file(const std::string& path);
std::vector<std::string> read_lines(const std::string& path);
// The lines of a log that start with "WARNING: ", in order.
std::vector<std::string> log_warnings(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// The log expect_fatal opens in the working directory before running its body.
constexpr const char* kFatalLog = "fatal.log";

struct FatalOutcome {
  ChildResult child;
  std::vector<std::string> log;  // the lines of kFatalLog after the child ended
};

// Runs body in a child process with kFatalLog freshly opened (body may reopen it, e.g. through
// open_test_window) and checks the end of a fatal error: exit status 1, standard error ending
// with "ERROR: <message>", and the log ending with that line and "INFO: Log closed". A body that
// returns fails the check. The outcome is returned for further checks.
FatalOutcome expect_fatal(const std::function<void()>& body, const std::string& message);

// Source tree and build tree of the project, for fixtures and built tools.
std::string source_dir();
std::string binary_dir();

// A program of the build as a shell command. A cross build runs the target's programs through
// its emulator, which then comes first ("qemu-aarch64-static -L <sysroot> <path>"); otherwise
// this is the path alone.
std::string program_command(const std::string& path);
// Replaces the process with the program of the build at `path` (through the emulator on a cross
// build), with argv[0] = path and `args` after it. Returns only when that failed.
void exec_program(const std::string& path, const std::vector<std::string>& args);
// Whether the programs of this build run under an emulator (a cross build).
bool emulated();
// The time a program of this build takes for what takes `seconds` natively: `seconds` itself,
// or under an emulator, where the programs run many times slower, that times the factor set in
// tests/CMakeLists.txt (ZARNEL_EMULATED_SLOWDOWN, which stretches ctest's time limits too).
// Limits of waits for a program (its window, its exit, a first frame) are made with it, so that
// a slow start is not taken for a hang, and so are pauses that must let a program get somewhere.
double program_time_s(double seconds);

}  // namespace testing_support
