/*
 * Runs test bodies in forked children, gives tests a temporary working directory, reads and writes
 * their files, and starts programs through an optional emulator. run_in_child is the base for
 * crash and exit tests: it sends the child's output to temporary files, waits, and gathers status
 * and text into a ChildResult, which expect_fatal compares with the log. _emulator_words feeds
 * emulated, program_command and exec_program alike, so they agree on whether an emulator is in
 * use.
 */
#include "support/support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <quarn/utils.h>

using namespace quarn;

namespace testing_support {

namespace {

std::string _slurp_fd(int fd) {
  std::string data;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
  return data;
}

// The emulator command of a cross build, split at blanks (empty on a native build).
std::vector<std::string> _emulator_words() {
  std::vector<std::string> words;
  std::istringstream in(ZARNEL_EMULATOR);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

ChildResult run_in_child(const std::function<void()>& body) {
  // Output goes through temporary files rather than pipes so a chatty child never blocks.
  char err_name[] = "/tmp/zarnel-child-err-XXXXXX";
  char out_name[] = "/tmp/zarnel-child-out-XXXXXX";
  // mkstemp writes the final name into the array, which unlink needs later.
  int err_fd = mkstemp(err_name);
  int out_fd = mkstemp(out_name);
  if (err_fd < 0 || out_fd < 0) throw std::runtime_error("mkstemp failed");
  // Text still buffered at the fork would exist in both processes and be written twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(err_fd, 2);
    dup2(out_fd, 1);
    body();
    // A body that returns ends the child here with status 0, so the child never runs on into the
    // parent's test code. exit also flushes the child's buffered output into the files.
    std::exit(0);
  }
  ChildResult result;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) {
    result.exited = true;
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    // With exited left unset, status holds the signal number instead of an exit code.
    result.status = WTERMSIG(wstatus);
  }
  // The child shares these file offsets, so its writes left them at the end; without rewinding,
  // nothing would be read.
  lseek(err_fd, 0, SEEK_SET);
  lseek(out_fd, 0, SEEK_SET);
  result.err = _slurp_fd(err_fd);
  result.out = _slurp_fd(out_fd);
  close(err_fd);
  close(out_fd);
  unlink(err_name);
  unlink(out_name);
  return result;
}

ScratchDir::ScratchDir() {
  char name[] = "/tmp/zarnel-test-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
  path_ = name;
  char cwd[PATH_MAX];
  // The working directory belongs to the whole process, so nested scratch folders must end in
  // reverse order of creation.
  if (getcwd(cwd, sizeof cwd)) previous_cwd_ = cwd;
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

ScratchDir::~ScratchDir() {
  if (!previous_cwd_.empty() && chdir(previous_cwd_.c_str()) != 0) std::perror("chdir");
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
  // A file that can't be opened gives an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> log_warnings(const std::string& path) {
  std::vector<std::string> found;
  for (const std::string& line : read_lines(path)) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind("WARNING: ", 0) == 0) found.push_back(line);
  }
  return found;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

FatalOutcome expect_fatal(const std::function<void()>& body, const std::string& message) {
  FatalOutcome o;
  o.child = run_in_child([&] {
    log_init(kFatalLog, LOG_LEVEL_INFO);
    body();
    // Reached only when the body was not fatal; the child then exits with 0 and the status check
    // below fails.
    LOG_INFO("fatal error expected, body returned");
    log_close();
  });
  o.log = read_lines(kFatalLog);
  const std::string line = "ERROR: " + message;
  EXPECT_TRUE(o.child.exited) << "ended by signal " << o.child.status;
  EXPECT_EQ(o.child.status, 1);
  const std::string& err = o.child.err;
  const std::string tail = line + "\n";
  // Only the end of standard error is compared, so earlier output is allowed. The size test keeps
  // the subtraction from wrapping.
  EXPECT_TRUE(err.size() >= tail.size() &&
              err.compare(err.size() - tail.size(), tail.size(), tail) == 0)
      << "standard error: " << err;
  EXPECT_GE(o.log.size(), 2u);
  // Guards the iterator arithmetic, since EXPECT_GE lets the function go on with a shorter log.
  if (o.log.size() >= 2) {
    EXPECT_EQ(std::vector<std::string>(o.log.end() - 2, o.log.end()),
              (std::vector<std::string>{line, "INFO: Log closed"}));
  }
  return o;
}

std::string source_dir() { return ZARNEL_SOURCE_DIR; }
std::string binary_dir() { return ZARNEL_BINARY_DIR; }

std::string program_command(const std::string& path) {
  // With emulator words "emu" and "-x", the path "./a" gives "emu -x ./a".
  std::string command;
  for (const std::string& word : _emulator_words()) command += word + " ";
  return command + path;
}

bool emulated() { return !_emulator_words().empty(); }

double program_time_s(double seconds) { return seconds * ZARNEL_TIME_SCALE; }

void exec_program(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> words = _emulator_words();
  words.push_back(path);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only once words is complete, because growing the vector could move its
  // strings.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // On success this does not return, so coming back to the caller means the program could not be
  // started.
  execvp(argv[0], argv.data());
}

}  // namespace testing_support
