#ifndef PROVER_SERVER_EXCEPTION_ANSWER_HPP_
#define PROVER_SERVER_EXCEPTION_ANSWER_HPP_

#include <exception>

#include <httplib.h>

namespace pelm::server {

/// The answer to an exception that left a route handler: status 500, no body and no content type, and,
/// when the exception is a std::exception whose text holds no line break, the header "EXCEPTION_WHAT"
/// with that text. Texts with line breaks (failure reports with their stack traces) give no header.
/// Installed with set_exception_handler, so the answer does not depend on the library version's default.
void answer_exception(const httplib::Request& request, httplib::Response& response, std::exception_ptr error);

}  // namespace pelm::server

#endif  // PROVER_SERVER_EXCEPTION_ANSWER_HPP_
