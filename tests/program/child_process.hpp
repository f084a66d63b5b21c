#ifndef TESTS_PROGRAM_CHILD_PROCESS_HPP_
#define TESTS_PROGRAM_CHILD_PROCESS_HPP_

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace program_test {

// A program run as a child process, with its standard output and standard error together in one file.
// The child starts with no signal blocked and SIGINT, SIGTERM, SIGPIPE and SIGXFSZ at their default
// actions, whatever the test process has set, as when an operator starts it from a shell.
class ChildProcess {
  public:
    // Variables set (a value) or removed (nothing) on top of the test's environment.
    using Environment = std::map<std::string, std::optional<std::string>>;

    // Starts `program` with the arguments `args` (after the program name) and the test's environment
    // changed by `environment`, writing its output to `output_path`. Throws std::runtime_error when it
    // cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& output_path, const Environment& environment = {});
    // Kills a child that is still running and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sends `signal` to the child process (not to one of its threads).
    void send(int signal) const;

    // The exit status once the child has ended within `limit`: its status when it exited, minus the
    // signal's number when a signal ended it. Nothing when it still runs after `limit`.
    std::optional<int> wait_exit(std::chrono::milliseconds limit);

    // Everything the child has written so far.
    std::string output() const;

    // Whether the output holds `text` within `limit`.
    bool wait_for_output(const std::string& text, std::chrono::milliseconds limit) const;

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string output_path_;
};

}  // namespace program_test

#endif  // TESTS_PROGRAM_CHILD_PROCESS_HPP_
