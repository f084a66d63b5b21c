#pragma once

#include <string>

namespace kestro::utils {

// Setter of the option "log-level": sets opt_log_level to the level named exactly `name` (case
// sensitive). An unknown name is a VALIDATE report (std::runtime_error), nothing changed.
void set_log_level(const std::string& name);

// Action of the option "log-file": opens the file named by the option (truncating it) and sends every
// later log line there instead of the previous stream. An empty name or a file that cannot be opened
// is a VALIDATE report (std::runtime_error) and the previous stream stays in use.
void set_log_file();

}  // namespace kestro::utils
