#include <gtest/gtest.h>

#include <string>

#include <httplib.h>

#include "prover/server/request_log.hpp"

namespace {

using pelm::server::accept_request_line;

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
