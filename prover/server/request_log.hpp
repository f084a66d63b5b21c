#ifndef PROVER_SERVER_REQUEST_LOG_HPP_
#define PROVER_SERVER_REQUEST_LOG_HPP_

#include <cstddef>
#include <string>

#include <httplib.h>

namespace pelm::server {

/// The longest part of a parameter's key that accept_request_line writes.
constexpr size_t kMaxLoggedKey = 64;

/// ">>> Accept Request " + method + "Request Params: ", then "|" + key + "|" for every parameter in
/// ascending key order (once per occurrence), keys passed through kestro::string::escape_control. Values are
/// left out: a witness is large and not for the log. The line stays short whatever a caller sends: a key
/// longer than kMaxLoggedKey bytes is cut there and ends in "...", and once the line is past
/// kMaxErrorText the other keys are left out, with the count of parameters.
std::string accept_request_line(const httplib::Request& request);

}  // namespace pelm::server

#endif  // PROVER_SERVER_REQUEST_LOG_HPP_
