#ifndef TESTS_ENGINE_LOCK_IN_ANOTHER_PROCESS_HPP_
#define TESTS_ENGINE_LOCK_IN_ANOTHER_PROCESS_HPP_

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace engine_test {

// Holds an exclusive lock on a file (created when missing) from another process, as a key writer or a
// key generator of another service on the same key directory does, until destroyed.
class LockInAnotherProcess {
  public:
    explicit LockInAnotherProcess(const std::string& path) {
        int locked[2];
        int release[2];
        if (pipe(locked) != 0 || pipe(release) != 0) {
            throw std::runtime_error("no pipe");
        }
        child_ = fork();
        if (child_ == 0) {
            // Only async-signal-safe calls in the child of a threaded process. The release is the end
            // of the pipe, once the parent closes its end.
            close(release[1]);
            const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
            char done = 0;
            if (fd >= 0 && flock(fd, LOCK_EX) == 0 && write(locked[1], "1", 1) == 1) {
                [[maybe_unused]] const ssize_t ended = read(release[0], &done, 1);
            }
            _exit(0);
        }
        close(locked[1]);
        close(release[0]);
        release_ = release[1];
        char got = 0;
        held_ = child_ > 0 && read(locked[0], &got, 1) == 1;
        close(locked[0]);
    }
    ~LockInAnotherProcess() { release(); }
    LockInAnotherProcess(const LockInAnotherProcess&) = delete;
    LockInAnotherProcess& operator=(const LockInAnotherProcess&) = delete;

    bool held() const { return held_; }

    // Ends the other process, and with it the lock; waits until it has ended.
    void release() {
        if (release_ >= 0) {
            close(release_);
            release_ = -1;
        }
        if (child_ > 0) {
            waitpid(child_, nullptr, 0);
            child_ = -1;
        }
    }

  private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

}  // namespace engine_test

#endif  // TESTS_ENGINE_LOCK_IN_ANOTHER_PROCESS_HPP_
