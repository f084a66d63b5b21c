#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

#include <httplib.h>

#include "prover/server/exception_answer.hpp"

namespace {

// Whatever text an exception carries, its header is one line: a caller's text cannot add a header.
TEST(ExceptionAnswer, IsStatus500WithTheTextOnOneLine) {
    httplib::Request request;
    httplib::Response response;
    response.set_content("half an answer", "text/plain");
    pelm::server::answer_exception(
        request, response, std::make_exception_ptr(std::runtime_error("bad witness\r\nSet-Cookie: x=1\n")));
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "");
    EXPECT_FALSE(response.has_header("Content-Type"));
    EXPECT_EQ(response.get_header_value("EXCEPTION_WHAT"), "bad witness Set-Cookie: x=1");
    EXPECT_FALSE(response.has_header("Set-Cookie"));

    httplib::Response unknown;
    pelm::server::answer_exception(request, unknown, std::make_exception_ptr(42));
    EXPECT_EQ(unknown.status, 500);
    EXPECT_FALSE(unknown.has_header("EXCEPTION_WHAT"));
}

}  // namespace
