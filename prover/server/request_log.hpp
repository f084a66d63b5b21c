#ifndef PROVER_SERVER_REQUEST_LOG_HPP_
#define PROVER_SERVER_REQUEST_LOG_HPP_

#include <string>

#include <httplib.h>

namespace pelm::server {

/// `text` fit for one log line: each control character (bytes 0x00 to 0x1f and 0x7f) becomes "\x" and
/// two lower-case hex digits, and a backslash becomes two, so a caller's text can neither break the line
/// nor pass for an escape. Other bytes are kept.
std::string escape_control(const std::string& text);

/// ">>> Accept Request " + method + "Request Params: ", then "|" + key + "|" for every parameter in
/// ascending key order (once per occurrence), keys passed through escape_control. Values are left out:
/// a witness is large and not for the log.
std::string accept_request_line(const httplib::Request& request);

}  // namespace pelm::server

#endif  // PROVER_SERVER_REQUEST_LOG_HPP_
