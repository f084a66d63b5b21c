#pragma once

// Death tests of failed kernel launches on the host runtime: the nth launch from now fails (failure
// injection), and the process must end through gpu::cuda_check with the report of a launch made in a file
// matching a pattern, never return a result.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "cuda_host/failure_injection.hpp"

namespace launch_failure {

// The two report lines of a refused launch made in a file matching file_pattern (a regular expression).
inline std::string report(const std::string& file_pattern) {
    return "CUDA error occurred: unspecified launch failure\nWhile running [^\n]*<<<[^\n]*>>>   \\(file "
           "[^\n]*" +
           file_pattern + ", line [0-9]+\\)\n";
}

// Makes the nth kernel launch from now fail and sends standard output, where the report goes, to standard
// error, which the death test reads. For the child process of a death test.
inline void fail_launch(unsigned nth) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    cuda_host::fail_call(cuda_host::Call::Launch, nth, cudaErrorLaunchFailure);
}

// One launcher of a table of death tests: a call of it that launches (the injected failure refuses the
// launch before its arguments are looked at, so empty records and null arrays do), and the file its
// launches are made in.
struct Launcher {
    const char* name;
    std::function<void()> run;
    const char* file;  // as a regular expression
};

inline void PrintTo(const Launcher& l, std::ostream* os) {
    *os << l.name;
}

// With the nth launch from now failing, `run` ends the process with the report of that launch, made in a
// file matching file_pattern (a regular expression).
inline void expect_report(unsigned nth, const std::function<void()>& run, const std::string& file_pattern) {
    EXPECT_EXIT(
        {
            fail_launch(nth);
            run();
        },
        ::testing::ExitedWithCode(1), report(file_pattern))
        << "launch " << nth;
}

// With its first launch failing, the launcher ends the process with the report of that launch.
inline void expect_report(const Launcher& l) {
    expect_report(1, l.run, l.file);
}

}  // namespace launch_failure
