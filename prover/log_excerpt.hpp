#ifndef PROVER_LOG_EXCERPT_HPP_
#define PROVER_LOG_EXCERPT_HPP_

#include <cstddef>
#include <string>

namespace pelm {

/// The most bytes of a text from outside that an excerpt shows.
constexpr std::size_t kExcerptBytes = 200;

/// A text received from outside (a node's answer body, a header, a parse error quoting it) made safe for
/// one log line: its first kExcerptBytes bytes passed through kestro::string::escape_control, followed by
/// "... (" + the full length + " bytes)" when it was cut. So a sender can neither start a forged log line
/// nor grow the log by more than about 4 * kExcerptBytes bytes per line. Pure; allocates the result.
std::string log_excerpt(const std::string& text);

}  // namespace pelm

#endif  // PROVER_LOG_EXCERPT_HPP_
