#include "kestro/utils/log.hpp"

#include <ctime>
#include <iomanip>
#include <mutex>

#include "kestro/utils/string.hpp"

namespace kestro::utils {

const LogInfo log_infos[] = {
    {0, "FATAL", "\x1b[30;48;5;196m", "\x1b[0m"},
    {1, "ERROR", "\x1b[38;5;196m", "\x1b[0m"},
    {2, "WARNING", "\x1b[38;5;11m", "\x1b[0m"},
    {3, "NOTICE", "\x1b[38;5;14m", "\x1b[0m"},
    {4, "INFO", "\x1b[38;5;47m", "\x1b[0m"},
    {5, "DEBUG", "\x1b[38;5;12m", "\x1b[0m"},
    {-1, nullptr, nullptr, nullptr},
};

// The settings written by the log options are defined with their registrations (log_options.cpp);
// every unit that logs refers to them, which also links those registrations into every program.
const char* opt_log_time_formater = "%A %H:%M:%S %Y-%m-%d";

namespace {
// Held only while a finished line is written; constant-initialised.
std::mutex log_mutex;
}  // namespace

std::string kstime_str(const char* format) {
    thread_local char buffer[80];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r: several threads stamp lines at once.
    localtime_r(&now, &local);
    const std::size_t length = std::strftime(buffer, sizeof(buffer), format, &local);
    return std::string(buffer, length);
}

namespace details {

Log::Log(const char* file, int line, int level) : info_(&log_infos[0]) {
    const LogInfo* found = nullptr;
    for (const LogInfo* row = log_infos; row->name != nullptr; ++row) {
        if (row->level == level) {
            found = row;
            break;
        }
    }
    if (found != nullptr) {
        info_ = found;
    } else {
        stream_ << "Unrecognized log priority:" << level << ", trace back into FATAL with output: \n";
    }
    if (opt_log_color) {
        stream_ << info_->colour_on;
    }
    if (opt_log_time) {
        stream_ << "[" << kstime_str(opt_log_time_formater) << "] ";
    }
    if (opt_log_name) {
        stream_ << std::setw(8) << std::right << info_->name << std::setw(0) << " ";
    }
    if (opt_log_src && level < log_level::WARNING) {
        stream_ << "[" << file << ":" << line << "] ";
    }
}

Log::~Log() {
    std::string text = kestro::string::trim(stream_.str());
    if (opt_log_color) {
        text += info_->colour_off;
    }
    text += '\n';
    std::lock_guard<std::mutex> lock(log_mutex);
    // One write per line and a flush, so a line survives a crash or abort that follows it.
    opt_log_stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    opt_log_stream->flush();
}

}  // namespace details
}  // namespace kestro::utils
