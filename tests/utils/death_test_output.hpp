#pragma once

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "kestro/utils/log.hpp"

namespace kestro_test {

// Inside a dying child: plain log lines (level name only) and standard output both go to standard
// error, which is what a death test can match.
inline void report_to_stderr() {
    kestro::utils::opt_log_stream = &std::cerr;
    kestro::utils::opt_log_color = false;
    kestro::utils::opt_log_time = false;
    kestro::utils::opt_log_name = true;
    kestro::utils::opt_log_src = false;
    std::cout.flush();
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

}  // namespace kestro_test
