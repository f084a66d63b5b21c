/*
 * Builds an accepted request's log line from its method and parameter keys, never their values.
 * Each key is escaped of control characters and cut to kMaxLoggedKey bytes, with "..." marking a
 * cut, and past kMaxErrorText the remaining keys give way to a count.
 */
#include "prover/server/request_log.hpp"

#include <cstddef>

#include "kestro/utils/string.hpp"
#include "prover/server/error_text.hpp"

namespace pelm::server {

std::string accept_request_line(const httplib::Request& request) {
    std::string line = ">>> Accept Request " + request.method + "Request Params: ";
    for (const auto& param : request.params) {
        if (line.size() > kMaxErrorText) {
            return line + " ... (" + std::to_string(request.params.size()) + " parameters in all)";
        }
        const std::string& key = param.first;
        line += "|" + kestro::string::escape_control(key.substr(0, kMaxLoggedKey)) +
                (key.size() > kMaxLoggedKey ? "...|" : "|");
    }
    return line;
}

}  // namespace pelm::server
