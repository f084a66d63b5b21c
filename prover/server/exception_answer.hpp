#ifndef PROVER_SERVER_EXCEPTION_ANSWER_HPP_
#define PROVER_SERVER_EXCEPTION_ANSWER_HPP_

#include <exception>

#include <httplib.h>

namespace pelm::server {

/// The answer to an exception that left a route handler: status 500, no body and no content type, and,
/// when the exception is a std::exception, the header "EXCEPTION_WHAT" with its text made one line of at
/// most about 1 KiB (error_text), so that no text can break the header or add one, nor be echoed whole.
/// Installed with set_exception_handler, so the answer does not depend on the library version's default.
void answer_exception(const httplib::Request& request, httplib::Response& response, std::exception_ptr error);

}  // namespace pelm::server

#endif  // PROVER_SERVER_EXCEPTION_ANSWER_HPP_
