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

// The path of the log file in use (as the option "log-file" gave it), or the empty text while lines go
// to a stream of the program's own. Written only while the command line is parsed.
std::string log_file_path();

}  // namespace kestro::utils
