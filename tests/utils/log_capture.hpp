#pragma once

#include <sstream>

#include "kestro/utils/log.hpp"

namespace kestro_test {

// Sends log lines to a string for the life of the object and restores every log setting afterwards.
class LogCapture {
  public:
    LogCapture()
        : level_(kestro::utils::opt_log_level),
          time_(kestro::utils::opt_log_time),
          name_(kestro::utils::opt_log_name),
          src_(kestro::utils::opt_log_src),
          color_(kestro::utils::opt_log_color),
          stream_(kestro::utils::opt_log_stream) {
        kestro::utils::opt_log_stream = &out_;
    }
    ~LogCapture() {
        kestro::utils::opt_log_level = level_;
        kestro::utils::opt_log_time = time_;
        kestro::utils::opt_log_name = name_;
        kestro::utils::opt_log_src = src_;
        kestro::utils::opt_log_color = color_;
        kestro::utils::opt_log_stream = stream_;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Plain lines: no colour, no time, level name on.
    void plain() {
        kestro::utils::opt_log_color = false;
        kestro::utils::opt_log_time = false;
        kestro::utils::opt_log_name = true;
        kestro::utils::opt_log_src = false;
    }
    std::string text() const { return out_.str(); }
    void clear() { out_.str(""); }

  private:
    int level_;
    bool time_, name_, src_, color_;
    std::ostream* stream_;
    std::ostringstream out_;
};

}  // namespace kestro_test
