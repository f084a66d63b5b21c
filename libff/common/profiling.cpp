/*
 * Keeps process-wide timing state for named blocks and prints an indented trace of them to
 * standard output. enter_block records a block's wall and process CPU start times under its name.
 * leave_block adds the elapsed time to per-name totals and counts, then prints the duration with
 * its CPU-to-wall ratio. start_profiling sets the origin that every "from start" figure measures
 * from, and print_time measures from its own previous call.
 */
#include "libff/common/profiling.hpp"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace libff {

// enter_block and leave_block check this first; when it is set they record nothing at all.
bool inhibit_profiling_counters = false;
// Suppresses printing and indentation changes, while times and counts are still recorded.
bool inhibit_profiling_info = false;

long long start_time = 0;
long long start_cpu_time = 0;
long long last_time = 0;
long long last_cpu_time = 0;

// The depth of the printed trace, raised by an indenting enter_block and lowered by an indenting
// leave_block, never below zero.
size_t indentation = 0;
std::vector<std::string> block_names;
// All of these are keyed by block name, so a name entered again before it leaves overwrites its
// start times.
std::map<std::string, size_t> invocation_counts;
std::map<std::string, long long> enter_times;
std::map<std::string, long long> enter_cpu_times;
std::map<std::string, long long> last_times;
std::map<std::string, long long> last_cpu_times;
std::map<std::string, long long> cumulative_times;
// Counters as (name, pointer to the live value); op_profiling_enter copies each one into
// op_counts.
std::list<std::pair<std::string, long long*>> op_data_points;
std::map<std::pair<std::string, std::string>, long long> op_counts;
std::map<std::pair<std::string, std::string>, long long> cumulative_op_counts;

namespace {

// Guards every variable above while blocks run, and keeps each trace line in one piece: the provers of
// different devices open blocks from their own threads.
std::mutex& profiling_mutex() {
    // A function-local static, so it exists before any caller needs it, whatever order the globals
    // are initialised in.
    static std::mutex mutex;
    return mutex;
}

// For callers that already hold profiling_mutex; std::mutex is not recursive, so locking it again
// would deadlock.
void print_indent_unlocked() {
    for (size_t i = 0; i < indentation; ++i) {
        std::printf("  ");
    }
}

void print_from_start(long long t, long long c) {
    // Skipped at the origin itself, where the ratio would divide by zero. The ratio reads, for
    // example, x4.00 when 4 s of CPU were spent during 1 s of wall time.
    if (t != start_time) {
        std::printf("\t(%0.4fs x%0.2f from start)", (t - start_time) * 1e-9,
                    static_cast<double>(c - start_cpu_time) / static_cast<double>(t - start_time));
    }
}

}  // namespace

long long get_nsec_time() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
}

long long get_nsec_cpu_time() {
    ::timespec ts;
    // Counts the CPU time of every thread of the process, which is why the ratios can exceed 1.
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) {
        throw std::runtime_error("clock_gettime(CLOCK_PROCESS_CPUTIME_ID) failed");
    }
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void enter_block(const std::string& msg, bool indent) {
    if (inhibit_profiling_counters) {
        return;
    }
    std::lock_guard<std::mutex> lock(profiling_mutex());
    block_names.push_back(msg);
    const long long t = get_nsec_time();
    enter_times[msg] = t;
    const long long c = get_nsec_cpu_time();
    enter_cpu_times[msg] = c;

    if (inhibit_profiling_info) {
        return;
    }
    op_profiling_enter(msg);
    print_indent_unlocked();
    std::printf("(enter) %-35s\t", msg.c_str());
    std::printf("[             ]");
    print_from_start(t, c);
    std::printf("\n");
    std::fflush(stdout);
    if (indent) {
        ++indentation;
    }
}

void leave_block(const std::string& msg, bool indent) {
    if (inhibit_profiling_counters) {
        return;
    }
    std::lock_guard<std::mutex> lock(profiling_mutex());
    if (!block_names.empty()) {
        block_names.pop_back();
    }
    // Counted even when info printing is off, so print_cumulative_time_entry can still average.
    ++invocation_counts[msg];

    const long long t = get_nsec_time();
    const long long d = t - enter_times[msg];
    last_times[msg] = d;
    cumulative_times[msg] += d;

    const long long c = get_nsec_cpu_time();
    const long long cpu_d = c - enter_cpu_times[msg];
    last_cpu_times[msg] = cpu_d;

    if (inhibit_profiling_info) {
        return;
    }
    if (indent && indentation > 0) {
        --indentation;
    }
    print_indent_unlocked();
    std::printf("(leave) %-35s\t", msg.c_str());
    // A zero duration prints a blank column instead of dividing by zero.
    if (d == 0) {
        std::printf("[             ]");
    } else {
        std::printf("[%0.4fs x%0.2f]", d * 1e-9, static_cast<double>(cpu_d) / static_cast<double>(d));
    }
    print_from_start(t, c);
    print_op_profiling(msg);
    std::printf("\n");
    std::fflush(stdout);
}

void print_indent() {
    std::lock_guard<std::mutex> lock(profiling_mutex());
    print_indent_unlocked();
}

void print_time(const char* msg) {
    if (inhibit_profiling_info) {
        return;
    }
    std::lock_guard<std::mutex> lock(profiling_mutex());
    const long long t = get_nsec_time();
    const long long c = get_nsec_cpu_time();
    std::printf("%-35s\t", msg);
    if (t == last_time) {
        std::printf("[             ]");
    } else {
        std::printf("[%0.4fs x%0.2f]", (t - last_time) * 1e-9,
                    static_cast<double>(c - last_cpu_time) / static_cast<double>(t - last_time));
    }
    print_from_start(t, c);
    std::printf("\n");
    std::fflush(stdout);
    last_time = t;
    last_cpu_time = c;
}

void print_header(const char* msg) {
    const std::string rule(80, '=');
    std::printf("\n%s\n%s\n%s\n\n", rule.c_str(), msg, rule.c_str());
}

void print_mem(const std::string&) {
    std::printf("* Memory profiling not supported in NO_PROCPS mode\n");
}

void print_compilation_info() {
    std::printf("g++ version: %s\n", __VERSION__);
    std::printf("Compiled on %s %s\n", __DATE__, __TIME__);
    std::printf("STATIC: no\n");
    std::printf("MULTICORE: yes\n");
    std::printf("DEBUG: no\n");
    std::printf("PROFILE_OP_COUNTS: no\n");
    std::printf("_GLIBCXX_DEBUG: no\n");
}

void start_profiling() {
    std::printf("Reset time counters for profiling\n");
    std::lock_guard<std::mutex> lock(profiling_mutex());
    start_time = last_time = get_nsec_time();
    start_cpu_time = last_cpu_time = get_nsec_cpu_time();
}

void clear_profiling_counters() {
    // Leaves enter times, block names and indentation as they are, so blocks that are still open
    // can still be left.
    std::lock_guard<std::mutex> lock(profiling_mutex());
    invocation_counts.clear();
    last_times.clear();
    last_cpu_times.clear();
    cumulative_times.clear();
}

void print_cumulative_times(long long factor) {
    std::printf("Dumping times:\n");
    for (const auto& entry : cumulative_times) {
        print_cumulative_time_entry(entry.first, factor);
    }
}

void print_cumulative_time_entry(const std::string& key, long long factor) {
    // at() throws std::out_of_range for a name that never left a block. With 30 ms over 3
    // invocations and factor 10, this prints 30 ms = 10 * 3 ms, and 10 ms = 10 * 1 ms per
    // invocation.
    const double total_ms = cumulative_times.at(key) * 1e-6;
    const size_t cnt = invocation_counts.at(key);
    const double avg_ms = total_ms / cnt;
    std::printf(
        "   %-45s: %12.5fms = %lld * %0.5fms (%zu invocations, %0.5fms = %lld * %0.5fms per invocation)\n",
        key.c_str(), total_ms, factor, total_ms / factor, cnt, avg_ms, factor, avg_ms / factor);
}

// Prints nothing, as print_op_profiling does; op counts are only copied by op_profiling_enter.
void print_cumulative_op_counts(bool) {}

void op_profiling_enter(const std::string& msg) {
    for (const auto& point : op_data_points) {
        op_counts[std::make_pair(msg, point.first)] = *point.second;
    }
}

void print_op_profiling(const std::string&) {}

}  // namespace libff
