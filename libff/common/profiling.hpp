#ifndef LIBFF_COMMON_PROFILING_HPP_
#define LIBFF_COMMON_PROFILING_HPP_

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace libff {

// Named timing blocks. enter_block/leave_block under one name measure wall-clock and process CPU time,
// keep per-name statistics and, unless inhibit_profiling_info is set, write an indented trace line on
// standard output at entry and exit.
//
// The two switches are written once at start-up, before any worker thread exists, and only read
// afterwards. While the counters are on, every update of the state below and every trace line is made
// under one process-wide lock, so blocks may be opened and closed from several threads at once. Reading
// the state variables directly is for single-threaded callers (tests, dumps at the end of a run).

// Blocks do nothing at all.
extern bool inhibit_profiling_counters;
// No trace lines, progress dots or window-size lines.
extern bool inhibit_profiling_info;

// Nanoseconds. The origin of the "from start" figures, set only by start_profiling (0 otherwise).
extern long long start_time;
extern long long start_cpu_time;
// The time of the last print_time.
extern long long last_time;
extern long long last_cpu_time;

// Number of open blocks that indent; print_indent writes two blanks per unit.
extern size_t indentation;
// Names of the open blocks, pushed at entry and popped at exit.
extern std::vector<std::string> block_names;
// Completed runs per block name.
extern std::map<std::string, size_t> invocation_counts;
// Wall and CPU time of the latest entry per name.
extern std::map<std::string, long long> enter_times;
extern std::map<std::string, long long> enter_cpu_times;
// Wall and CPU duration of the latest completed run per name.
extern std::map<std::string, long long> last_times;
extern std::map<std::string, long long> last_cpu_times;
// Summed wall duration per name.
extern std::map<std::string, long long> cumulative_times;
// Operation counters sampled at block entry (nothing registers one), and their samples per (block,
// counter).
extern std::list<std::pair<std::string, long long*>> op_data_points;
extern std::map<std::pair<std::string, std::string>, long long> op_counts;
extern std::map<std::pair<std::string, std::string>, long long> cumulative_op_counts;

// Wall-clock time from the system clock, in nanoseconds since its epoch.
long long get_nsec_time();
// CPU time of the whole process in nanoseconds. Throws std::runtime_error
// "clock_gettime(CLOCK_PROCESS_CPUTIME_ID) failed" when the clock cannot be read.
long long get_nsec_cpu_time();

// Opens the block msg: records its entry times and, unless inhibit_profiling_info, writes its "(enter)"
// line; with indent, later lines are indented one step further until the matching leave_block. Does
// nothing while inhibit_profiling_counters is set.
void enter_block(const std::string& msg, bool indent = true);
// Closes the block msg (the most recently opened block is popped without comparing names): counts the
// run, records its durations and, unless inhibit_profiling_info, writes its "(leave)" line. A name never
// entered counts as entered at time 0. Does nothing while inhibit_profiling_counters is set.
void leave_block(const std::string& msg, bool indent = true);

// Two blanks per unit of indentation on standard output.
void print_indent();

// The time since the previous print_time and since start, after msg; nothing when
// inhibit_profiling_info is set.
void print_time(const char* msg);
// msg framed by two rules of 80 '=' with an empty line before and after.
void print_header(const char* msg);
// Memory figures are not collected in this build: says so and ignores s.
void print_mem(const std::string& s);
// The compiler, the build's date and time, and the build switches.
void print_compilation_info();
// Makes the current time the origin of the "from start" figures.
void start_profiling();
// Empties the run statistics (invocation counts, last and cumulative times); open blocks stay open.
void clear_profiling_counters();
// "Dumping times:" and one entry per block name in ascending order.
void print_cumulative_times(long long factor = 1);
// The cumulative and average time of key, also in units of factor ms. Throws std::out_of_range when key
// has never completed a run.
void print_cumulative_time_entry(const std::string& key, long long factor = 1);
// Operation counters are not collected in this build: prints nothing.
void print_cumulative_op_counts(bool only_total = false);
// Samples every registered operation counter under (msg, counter name).
void op_profiling_enter(const std::string& msg);
// Operation counters are not collected in this build: prints nothing.
void print_op_profiling(const std::string& msg);

}  // namespace libff

#endif  // LIBFF_COMMON_PROFILING_HPP_
