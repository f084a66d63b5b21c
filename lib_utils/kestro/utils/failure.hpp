#pragma once

// Failure reports. Each form tests its condition and, only when it fails, writes one FATAL log line
// (whatever the configured log level) with a fixed head and the message the site streams after the
// form, then ends the statement:
//
//   CHECK(cond) << msg;             "Check Failed: [cond]\n\t" msg                      -> std::logic_error
//   CHECK_OP(a, op, b) << msg;      "Check Failed: [a op b]\n\t" a " vs. " b ", " msg  -> std::logic_error
//   VALIDATE(cond) << msg;          "Validate Failed: [cond]\n\t" msg                   -> std::runtime_error
//   VALIDATE_OP(a, op, b) << msg;   "Validate Failed: [a op b]\n\t" a " vs. " b ", " msg
//                                                                                    -> std::runtime_error
//   ERROR_THROW << msg;             "Error with message:\n\t" msg                       -> std::runtime_error
//   ASSERT_EXIT(cond) << msg;       "Assert Failed:\n\t" msg                            -> exit(1)
//   ASSERT_EXIT(a, op, b) << msg;   "Assert Failed:\n\t" a " vs. " b ", " msg           -> exit(1)
//   EXIT_WITH << msg;               "Exit with message:\n\t" msg                        -> exit(1)
//
// The throwing forms follow their line with a DEBUG line holding the stack trace (StackTrace), and throw
// the head and message as one line (kestro::string::one_line: "Check Failed: [cond] msg"): the exception
// text reaches callers of the service, who are told what failed but never shown the program's frames
// and addresses. Operands
// of the comparison forms are evaluated once. GoogleTest has a macro of its own named ASSERT_EXIT: where
// both are needed, include GoogleTest first and write KESTRO_ASSERT_EXIT.

#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "kestro/utils/log.hpp"

namespace kestro::utils {

// Number of stack frames a report asks for ("gdb-trace-level"); below 1 means no trace. Values above
// 128 are treated as 128.
extern int opt_trace_level;

// The stack-trace text of the calling thread: "Stack trace returned N entries:\n" and one line
// "[bt] (i) frame\n" per frame, or "No stack trace" when opt_trace_level is below 1. Thread-safe.
std::string StackTrace();

// One frame line of the platform backtrace with its mangled symbol (from "_Z" to the next blank or
// "+") made readable; the line unchanged when there is none or it cannot be demangled. `address` is
// not used.
std::string Demangle(void* address, const char* line);

namespace details {

// Collects the message of one report for the reporting site and writes its FATAL log line.
class _LogHelper {
  public:
    _LogHelper(const char* file, int line);
    _LogHelper(const _LogHelper&) = delete;
    _LogHelper& operator=(const _LogHelper&) = delete;

    std::ostream& stream() { return message_; }

  protected:
    // Writes the report line (the head and message), then, when `with_trace` is set, the DEBUG line of
    // the stack trace.
    void write_line(bool with_trace);
    // The head and message as one line, the text of the exception.
    std::string one_line_message() const;

  private:
    const char* file_;
    int line_;
    std::ostringstream message_;
};

// Check failure: writes the line, then throws std::logic_error with the one-line message. When the
// statement is already unwinding from an exception of its own message, it only writes the line.
class LogFatal : public _LogHelper {
  public:
    LogFatal(const char* file, int line);
    ~LogFatal() noexcept(false);

  private:
    int uncaught_;
};

// Validation failure: as LogFatal, but throws std::runtime_error.
class LogError : public _LogHelper {
  public:
    LogError(const char* file, int line);
    ~LogError() noexcept(false);

  private:
    int uncaught_;
};

// Ending failure: writes the line, then ends the process with `status` (exit handlers and static
// destructors run).
class LogExit : public _LogHelper {
  public:
    LogExit(const char* file, int line, int status);
    ~LogExit();

  private:
    int status_;
};

// Makes the streamed report expression void so that it fits a conditional.
struct ReportVoidify {
    void operator&(std::ostream&) const {}
};

// Integers are compared as 128-bit signed values, which hold every 64-bit signed and unsigned value
// exactly: a comparison such as 0 < size is then neither a sign-compare warning nor wrong for negative
// operands. Other types are compared as they are.
template <class T>
constexpr decltype(auto) comparable(const T& value) {
    if constexpr (std::is_integral_v<T>) {
        return static_cast<__int128>(value);
    } else {
        return (value);
    }
}

// The text "a vs. b" when the comparison failed, nothing when it held.
template <class A, class B, class Compare>
std::optional<std::string> failed_comparison(const A& a, const B& b, Compare compare) {
    if (compare(a, b)) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << a << " vs. " << b;
    return text.str();
}

}  // namespace details
}  // namespace kestro::utils

#define KESTRO_REPORT_UNLESS(cond, reporter, ...)      \
    (cond) ? (void)0                                   \
           : kestro::utils::details::ReportVoidify() & \
                 kestro::utils::details::reporter(__FILE__, __LINE__, ##__VA_ARGS__).stream()

// The loop runs its body at most once: the reporter ends the statement by throwing or exiting.
#define KESTRO_REPORT_OP(head, a, op, b, reporter, ...)                          \
    for (auto kestro_failed_values_ = kestro::utils::details::failed_comparison( \
             (a), (b),                                                           \
             [](const auto&kestro_x_, const auto&kestro_y_) {                    \
                 return kestro::utils::details::comparable(kestro_x_)            \
                     op kestro::utils::details::comparable(kestro_y_);           \
             });                                                                 \
         kestro_failed_values_; kestro_failed_values_.reset())                   \
    kestro::utils::details::reporter(__FILE__, __LINE__, ##__VA_ARGS__).stream() \
        << head << *kestro_failed_values_ << ", "

#define CHECK(cond) KESTRO_REPORT_UNLESS(cond, LogFatal) << "Check Failed: [" #cond "]\n\t"
#define CHECK_OP(a, op, b) KESTRO_REPORT_OP("Check Failed: [" #a " " #op " " #b "]\n\t", a, op, b, LogFatal)
#define VALIDATE(cond) KESTRO_REPORT_UNLESS(cond, LogError) << "Validate Failed: [" #cond "]\n\t"
#define VALIDATE_OP(a, op, b) \
    KESTRO_REPORT_OP("Validate Failed: [" #a " " #op " " #b "]\n\t", a, op, b, LogError)
#define ERROR_THROW KESTRO_REPORT_UNLESS(false, LogError) << "Error with message:\n\t"
#define EXIT_WITH KESTRO_REPORT_UNLESS(false, LogExit, 1) << "Exit with message:\n\t"

#define KESTRO_ASSERT_EXIT_COND(cond) KESTRO_REPORT_UNLESS(cond, LogExit, 1) << "Assert Failed:\n\t"
#define KESTRO_ASSERT_EXIT_OP(a, op, b) KESTRO_REPORT_OP("Assert Failed:\n\t", a, op, b, LogExit, 1)
#define KESTRO_ASSERT_EXIT_PICK(_1, _2, _3, form, ...) form
#define KESTRO_ASSERT_EXIT(...) \
    KESTRO_ASSERT_EXIT_PICK(__VA_ARGS__, KESTRO_ASSERT_EXIT_OP, , KESTRO_ASSERT_EXIT_COND)(__VA_ARGS__)
#ifndef ASSERT_EXIT
#define ASSERT_EXIT KESTRO_ASSERT_EXIT
#endif
