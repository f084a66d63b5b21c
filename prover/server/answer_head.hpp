#ifndef PROVER_SERVER_ANSWER_HEAD_HPP_
#define PROVER_SERVER_ANSWER_HEAD_HPP_

#include <string>
#include <string_view>

namespace pelm::server {

/// The answer head `head` (status line and header lines, each ending in CRLF, up to and including the
/// empty line) as the last answer of its connection: its "Connection" and "Keep-Alive" lines replaced by
/// one "Connection: close", so the caller neither waits for the connection nor sends on it again. Pure.
std::string closing_answer_head(std::string_view head);

}  // namespace pelm::server

#endif  // PROVER_SERVER_ANSWER_HEAD_HPP_
