#include <gtest/gtest.h>

#include <string>

#include <httplib.h>

#include "prover/server/request_log.hpp"

namespace {

using pelm::server::accept_request_line;
using pelm::server::escape_control;

TEST(RequestLog, ControlCharactersAndBackslashesAreEscaped) {
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"block_json_str", "block_json_str"},
        {"", ""},
        {"a\nb", "a\\x0ab"},
        {"\r\n>>> forged line", "\\x0d\\x0a>>> forged line"},
        {std::string("\0\x1f\x7f\t", 4), "\\x00\\x1f\\x7f\\x09"},
        {"\\x0a", "\\\\x0a"},
        {"caf\xc3\xa9 | \x80\xff", "caf\xc3\xa9 | \x80\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_control(c.text), c.logged);
    }
}

TEST(RequestLog, NamesEveryParameterInKeyOrderButNoValue) {
    httplib::Request request;
    request.method = "POST";
    request.params = {{"b", "1"}, {"a", "secret"}, {"a\n", "2"}, {"a", "3"}};
    EXPECT_EQ(accept_request_line(request), ">>> Accept Request POSTRequest Params: |a||a||a\\x0a||b|");

    request.method = "GET";
    request.params.clear();
    EXPECT_EQ(accept_request_line(request), ">>> Accept Request GETRequest Params: ");
}

}  // namespace
