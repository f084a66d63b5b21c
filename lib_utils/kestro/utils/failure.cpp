/*
 * Implements the stack trace text and the report objects behind the failure macros. Each report's
 * destructor writes its FATAL line through Log, then throws (LogFatal, LogError) or calls
 * std::exit (LogExit). During static initialisation the unit also registers the gdb-trace-level
 * option and binds it to opt_trace_level.
 */
#include "kestro/utils/failure.hpp"

#include "kestro/utils/registry.hpp"
#include "kestro/utils/string.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <vector>

namespace kestro::utils {

// Default of 10 frames; the option record bound below writes this variable.
int opt_trace_level = 10;

namespace {
// Bound on the frames asked for, whatever the option says: the frame buffer lives on the stack.
constexpr int kMaxTraceLevel = 128;

// Runs once during static initialisation of this unit; the bool only gives the lambda a place to
// run.
const bool trace_option_registered = [] {
    OptionalArgInfo& info = Registry<OptionalArgInfo>::Get()
                                .__REGISTER__("gdb-trace-level", "gdb-trace-level")
                                .bind_var(opt_trace_level);
    info.group = "logs";
    info.value_name = "L";
    info.show_default = true;
    info.help = "Set gdb trace level when encounter error";
    return true;
}();
}  // namespace

std::string Demangle(void* /*address*/, const char* line) {
    const std::string text(line);
    // Mangled names in backtrace_symbols lines start with "_Z"; in a line like
    // "prog(_ZN3foo3barEv+0x1a) [0x4005]" the name ends at the "+".
    const std::string::size_type start = text.find("_Z");
    if (start == std::string::npos) {
        return text;
    }
    const std::string::size_type end = text.find_first_of(" +", start);
    if (end == std::string::npos) {
        return text;
    }
    const std::string mangled = text.substr(start, end - start);
    int status = 0;
    // With a null buffer and length, __cxa_demangle allocates the result with malloc, so it is
    // released with std::free on both paths; a nonzero status means the text is not a valid name.
    char* readable = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || readable == nullptr) {
        std::free(readable);
        return text;
    }
    std::string out = text.substr(0, start) + readable + text.substr(end);
    std::free(readable);
    return out;
}

std::string StackTrace() {
    const int depth = std::min(opt_trace_level, kMaxTraceLevel);
    if (depth < 1) {
        return "No stack trace";
    }
    void* frames[kMaxTraceLevel];
    const int count = backtrace(frames, depth);
    std::ostringstream out;
    out << "Stack trace returned " << count << " entries:" << std::endl;
    // backtrace_symbols returns one malloc'd block, or null on failure, and then only the header
    // line is written; std::free(nullptr) does nothing.
    char** lines = backtrace_symbols(frames, count);
    if (lines != nullptr && count > 0) {
        for (int i = 0; i < count; ++i) {
            out << "[bt] (" << i << ") " << Demangle(frames[i], lines[i]) << "\n";
        }
    }
    std::free(lines);
    return out.str();
}

namespace details {

_LogHelper::_LogHelper(const char* file, int line) : file_(file), line_(line) {}

void _LogHelper::write_line(bool with_trace) {
    Log(file_, line_, log_level::FATAL).stream() << message_.str();
    // For the developer chasing a broken invariant, not for the operator reading about a bad witness.
    if (with_trace && opt_trace_level > 0 && opt_log_level >= log_level::DEBUG) {
        Log(file_, line_, log_level::DEBUG).stream() << StackTrace();
    }
}

std::string _LogHelper::one_line_message() const {
    return kestro::string::one_line(message_.str());
}

// Counts the exceptions in flight when the report starts, so the destructor can tell whether
// streaming the message threw.
LogFatal::LogFatal(const char* file, int line)
    : _LogHelper(file, line), uncaught_(std::uncaught_exceptions()) {}

LogFatal::~LogFatal() noexcept(false) {
    write_line(true);
    // A message expression that threw is already unwinding this statement; a second exception
    // would terminate the process.
    if (std::uncaught_exceptions() > uncaught_) {
        return;
    }
    throw std::logic_error(one_line_message());
}

LogError::LogError(const char* file, int line)
    : _LogHelper(file, line), uncaught_(std::uncaught_exceptions()) {}

LogError::~LogError() noexcept(false) {
    write_line(true);
    if (std::uncaught_exceptions() > uncaught_) {
        return;
    }
    throw std::runtime_error(one_line_message());
}

LogExit::LogExit(const char* file, int line, int status) : _LogHelper(file, line), status_(status) {}

LogExit::~LogExit() {
    write_line(false);
    std::exit(status_);
}

}  // namespace details
}  // namespace kestro::utils
