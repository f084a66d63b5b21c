#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace kestro::utils {

// One row of the level table: the level number, its name and the terminal colour codes around a line.
struct LogInfo {
    int level;
    const char* name;
    const char* colour_on;
    const char* colour_off;
};

// The level table, FATAL (0) to DEBUG (5), ended by a row with level -1 and a null name.
extern const LogInfo log_infos[];

// Level numbers, used by the LOG statement as LOG(INFO), LOG(ERROR), ...
namespace log_level {
constexpr int FATAL = 0;
constexpr int ERROR = 1;
constexpr int WARNING = 2;
constexpr int NOTICE = 3;
constexpr int INFO = 4;
constexpr int DEBUG = 5;
}  // namespace log_level

// Process-wide log settings. They are written only while the command line is parsed (before any
// worker thread exists) and read without a lock afterwards. All are constant-initialised, so lines
// may be written during static initialisation.
extern int opt_log_level;                  // lines above this level are not built
extern bool opt_log_time;                  // "[" local time "] " prefix
extern bool opt_log_name;                  // level name, right-aligned in 8 characters
extern bool opt_log_src;                   // "[file:line] " on FATAL and ERROR lines
extern bool opt_log_color;                 // colour codes around the line
extern std::ostream* opt_log_stream;       // where finished lines go (standard output by default)
extern const char* opt_log_time_formater;  // strftime format of the time stamp

// The current local time formatted by strftime with `format`; at most 79 characters (a longer
// result gives the empty text). Thread-safe.
std::string kstime_str(const char* format);

namespace details {

// One log line under construction. The constructor writes the prefix (colour, time, level name,
// source position); the caller streams the message into stream(); the destructor trims the text,
// closes the colour and writes the line and its newline in one piece under the log mutex, then
// flushes. Lines of different threads never interleave. A level outside the table is written as a
// FATAL line preceded by a notice. Output errors are ignored.
class Log {
  public:
    Log(const char* file, int line, int level);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    std::ostream& stream() { return stream_; }

  private:
    std::ostringstream stream_;
    const LogInfo* info_;
};

// Turns the streamed expression of a LOG statement into void so that it fits a conditional.
struct LogVoidify {
    void operator&(std::ostream&) const {}
};

}  // namespace details
}  // namespace kestro::utils

// LOG(level) << message...; writes one line when opt_log_level admits the level. When it does not,
// nothing is built and the message expressions are not evaluated.
#define LOG(level)                                                     \
    !(kestro::utils::opt_log_level >= kestro::utils::log_level::level) \
        ? (void)0                                                      \
        : kestro::utils::details::LogVoidify() &                       \
              kestro::utils::details::Log(__FILE__, __LINE__, kestro::utils::log_level::level).stream()
