#include <fstream>
#include <string>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/log.hpp"
#include "kestro/utils/log_options.hpp"
#include "kestro/utils/registry.hpp"

namespace kestro::utils {

int opt_log_level = log_level::INFO;
bool opt_log_time = true;
bool opt_log_name = true;
bool opt_log_src = false;
bool opt_log_color = true;
std::ostream* opt_log_stream = &std::cout;

namespace {

std::string opt_log_file;

// The log file stays open until the process ends: threads may still log while static objects are
// destroyed, so the stream is never destroyed (every line is flushed as it is written).
std::ofstream& log_file_stream() {
    static std::ofstream* stream = new std::ofstream;
    return *stream;
}

std::string current_level_name() {
    for (const LogInfo* row = log_infos; row->name != nullptr; ++row) {
        if (row->level == opt_log_level) {
            return row->name;
        }
    }
    return std::to_string(opt_log_level);
}

OptionalArgInfo& log_option(const char* name, const char* help) {
    OptionalArgInfo& info = Registry<OptionalArgInfo>::Get().__REGISTER__(name, name);
    info.group = "logs";
    info.help = help;
    return info;
}

const bool log_options_registered = [] {
    OptionalArgInfo& level = log_option("log-level", "Log level for print verbosity, case sensitive");
    level.set_var = set_log_level;
    level.show_var = current_level_name;
    level.show_default = true;
    for (const LogInfo* row = log_infos; row->name != nullptr; ++row) {
        level.allowed_values.push_back(row->name);
    }
    log_option("log-time", "Whether to print datetime when logging").bind_var(opt_log_time).show_default =
        true;
    log_option("log-name", "Whether to print log level name").bind_var(opt_log_name).show_default = true;
    log_option("log-source", "Whether to print file&line when logging").bind_var(opt_log_src).show_default =
        true;
    log_option("log-color", "Whether to enable colorize printer").bind_var(opt_log_color).show_default = true;
    OptionalArgInfo& file = log_option("log-file", "Redirect output to log file").bind_var(opt_log_file);
    file.value_name = "FILE";
    file.callback = set_log_file;
    return true;
}();

}  // namespace

void set_log_level(const std::string& name) {
    const LogInfo* info = nullptr;
    for (const LogInfo* row = log_infos; row->name != nullptr && info == nullptr; ++row) {
        if (name == row->name) {
            info = row;
        }
    }
    VALIDATE(info) << "Error log level: " << name;
    opt_log_level = info->level;
}

void set_log_file() {
    VALIDATE(!opt_log_file.empty()) << "Option --log-file is not set";
    // The new file is opened before the current stream is given up, so a failure is reported on a
    // stream that still works and no line is lost.
    std::ofstream ofs(opt_log_file, std::ios::out | std::ios::trunc);
    VALIDATE(ofs.is_open()) << "failed to open log file: " << opt_log_file;
    std::ofstream& stream = log_file_stream();
    stream = std::move(ofs);
    opt_log_stream = &stream;
}

}  // namespace kestro::utils
