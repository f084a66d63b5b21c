#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

#include <httplib.h>

#include "prover/server/error_text.hpp"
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

// A text of any length is cut to its beginning, where its position is said; the rest is never echoed.
TEST(ExceptionAnswer, KeepsTheBeginningOfALongTextOnly) {
    httplib::Request request;
    httplib::Response response;
    const std::string text = "parse error at line 1, column 7: " + std::string(16 << 20, 'x');
    pelm::server::answer_exception(request, response, std::make_exception_ptr(std::runtime_error(text)));
    const std::string header = response.get_header_value("EXCEPTION_WHAT");
    EXPECT_EQ(header, text.substr(0, pelm::server::kMaxErrorText) + " ... (" + std::to_string(text.size()) +
                          " bytes in all)");
}

}  // namespace
