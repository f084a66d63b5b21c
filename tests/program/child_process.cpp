/*
 * Runs a program as a child through posix_spawn. The child gets the test's environment merged with
 * overrides, a reset signal mask and dispositions, and stdout and stderr in one file. wait_exit
 * polls waitpid without blocking and keeps the first status it sees. The destructor kills and
 * reaps any child whose status was never recorded. output re-reads the file on each call, and
 * wait_for_output polls it.
 */
#include "tests/program/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The test process's own environment, which child_environment copies before applying overrides.
extern char** environ;

namespace program_test {

namespace {

// NAME=value texts of the test's environment with the changes of `overrides`.
std::vector<std::string> child_environment(const ChildProcess::Environment& overrides) {
    // The map keeps one value per name, so a later duplicate in environ replaces an earlier one.
    // Entries without '=' are dropped. For example, overrides {{"A","1"},{"B",nullopt}} set A=1
    // and remove B.
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            entries[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : overrides) {
        if (value) {
            entries[name] = *value;
        } else {
            entries.erase(name);
        }
    }
    std::vector<std::string> texts;
    for (const auto& [name, value] : entries) {
        texts.push_back(name + "=" + value);
    }
    return texts;
}

// The pointers refer into the strings' own buffers, so `texts` must outlive them and stay
// unmodified. The trailing nullptr ends the array as argv and envp require.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Spawn settings and file actions, released however the start ends.
struct SpawnSetup {
    // Its destructor releases both objects on every path, including the throw when posix_spawn
    // fails.
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& output_path, const Environment& environment)
    : output_path_(output_path) {
    // argv[0] is the program path itself, followed by `args`.
    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts = child_environment(environment);
    std::vector<char*> argv = pointers_to(argv_texts);
    std::vector<char*> envp = pointers_to(env_texts);

    SpawnSetup setup;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    // These settings take effect only because of the flags set just below.
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The output file is opened as descriptor 1, truncated and readable only by its owner. The
    // dup2 must follow the open so that stderr points at that same file.
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, output_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    // posix_spawn does no PATH search, so `program` must be a path. It returns an error number
    // instead of setting errno, and it fills pid_ only on success.
    const int error =
        posix_spawn(&pid_, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (error != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    // status_ is set only by wait_exit. Any child that was never reaped there gets SIGKILL and a
    // blocking waitpid, so no zombie is left.
    if (!status_) {
        kill(pid_, SIGKILL);
        int raw = 0;
        waitpid(pid_, &raw, 0);
    }
}

void ChildProcess::send(int signal) const {
    kill(pid_, signal);
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    // Once status_ is set, waitpid is never called again for this pid. With a zero limit, waitpid
    // is tried once.
    while (!status_) {
        int raw = 0;
        const pid_t ended = waitpid(pid_, &raw, WNOHANG);
        if (ended == pid_) {
            // An exit with 1 gives 1, and an end by SIGKILL (9) gives -9.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
        } else if (std::chrono::steady_clock::now() >= give_up) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return status_;
}

std::string ChildProcess::output() const {
    std::ifstream in(output_path_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ChildProcess::wait_for_output(const std::string& text, std::chrono::milliseconds limit) const {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    // The whole file is re-read every 5 ms. The check comes before the deadline test, so text
    // already present returns true even with a zero limit.
    while (output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace program_test
