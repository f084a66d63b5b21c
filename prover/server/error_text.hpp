#ifndef PROVER_SERVER_ERROR_TEXT_HPP_
#define PROVER_SERVER_ERROR_TEXT_HPP_

#include <cstddef>
#include <string>
#include <string_view>

namespace pelm::server {

/// The longest error text that the service puts in an answer or a log line: room for any message of its
/// own and of the JSON library, which say where the fault is before they quote what they read.
constexpr size_t kMaxErrorText = 1024;

/// `text` as it may stand in an answer (a header or the "error" member) or a log line: one line
/// (kestro::string::one_line) of at most kMaxErrorText bytes; a longer text keeps its beginning, and the
/// rest is dropped with a note of how long the text was. Reads no more of `text` than it keeps, whatever
/// its length. Pure; thread-safe.
std::string error_text(std::string_view text);

}  // namespace pelm::server

#endif  // PROVER_SERVER_ERROR_TEXT_HPP_
