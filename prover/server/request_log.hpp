#ifndef PROVER_SERVER_REQUEST_LOG_HPP_
#define PROVER_SERVER_REQUEST_LOG_HPP_

#include <string>

#include <httplib.h>

namespace pelm::server {

/// ">>> Accept Request " + method + "Request Params: ", then "|" + key + "|" for every parameter in
/// ascending key order (once per occurrence), keys passed through kestro::string::escape_control. Values are
/// left out: a witness is large and not for the log.
std::string accept_request_line(const httplib::Request& request);

}  // namespace pelm::server

#endif  // PROVER_SERVER_REQUEST_LOG_HPP_
