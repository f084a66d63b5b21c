#include "prover/server/request_log.hpp"

#include "kestro/utils/string.hpp"

namespace pelm::server {

std::string accept_request_line(const httplib::Request& request) {
    std::string line = ">>> Accept Request " + request.method + "Request Params: ";
    for (const auto& param : request.params) {
        line += "|" + kestro::string::escape_control(param.first) + "|";
    }
    return line;
}

}  // namespace pelm::server
