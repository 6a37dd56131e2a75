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
void write_file(const std::string& path, const std::string& bytes);

// Thrown by the fatal-exit handler that FatalThrows installs.
struct FatalExit {
  int status;
};

// While alive, a fatal error throws FatalExit instead of ending the process.
class FatalThrows {
 public:
  FatalThrows();
  ~FatalThrows();
};

// Source tree and build tree of the project, for fixtures and built tools.
std::string source_dir();
std::string binary_dir();

}  // namespace testing_support
