#include <fstream>
#include <memory>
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

// The log file in use; it stays open until the process ends (threads may still log while static
// objects are destroyed, and every line is flushed as it is written).
std::ofstream* log_file = nullptr;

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

std::string log_file_path() {
    return log_file != nullptr ? opt_log_file : std::string();
}

void set_log_file() {
    VALIDATE(!opt_log_file.empty()) << "Option --log-file is not set";
    // The new file is opened before the current stream is given up, so a failure is reported on a
    // stream that still works and no line is lost.
    auto opened = std::make_unique<std::ofstream>(opt_log_file, std::ios::out | std::ios::trunc);
    std::ofstream& ofs = *opened;
    VALIDATE(ofs.is_open()) << "failed to open log file: " << opt_log_file;
    std::ofstream* previous = log_file;
    log_file = opened.release();
    opt_log_stream = log_file;
    // Only the parsing thread exists while options are set, so nobody writes to the previous file.
    delete previous;
}

}  // namespace kestro::utils
