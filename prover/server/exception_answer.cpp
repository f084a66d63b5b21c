#include "prover/server/exception_answer.hpp"

#include "prover/server/error_text.hpp"

namespace pelm::server {

void answer_exception(const httplib::Request& /*request*/, httplib::Response& response,
                      std::exception_ptr error) {
    // A handler may have set content before it threw; none of it belongs to this answer.
    response.status = 500;
    response.body.clear();
    response.headers.erase("Content-Type");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        response.set_header("EXCEPTION_WHAT", error_text(e.what()));
    } catch (...) {
        // Not a std::exception: there is no text to report.
    }
}

}  // namespace pelm::server
