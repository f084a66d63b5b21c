/*
 * Tests the request's log line: ">>> Accept Request ", the method, then "Request Params: " with
 * each parameter key between bars in the order of the request's parameter map. Values are never
 * written, control bytes in keys become \x escapes, and long keys and many keys are cut short.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <httplib.h>

#include "prover/server/error_text.hpp"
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

// Whatever keys a caller sends, the line stays short: long keys are cut, and past the bound the other keys
// are only counted.
TEST(RequestLog, StaysShortWhateverTheKeys) {
    httplib::Request request;
    request.method = "POST";
    // A 16 MiB key is cut to kMaxLoggedKey bytes followed by "...", and it sorts after
    // "block_json_str".
    request.params = {{std::string(16 << 20, 'k'), ""}, {"block_json_str", "{}"}};
    EXPECT_EQ(accept_request_line(request), ">>> Accept Request POSTRequest Params: |block_json_str||" +
                                                std::string(pelm::server::kMaxLoggedKey, 'k') + "...|");
    request.params.clear();
    for (int i = 0; i < 4000; ++i) {
        request.params.emplace("key" + std::to_string(i), "");
    }
    const std::string line = accept_request_line(request);
    // With 4000 keys, the line stays under twice kMaxErrorText and ends with the full count.
    EXPECT_LT(line.size(), 2 * pelm::server::kMaxErrorText);
    EXPECT_THAT(line, testing::EndsWith(" ... (4000 parameters in all)"));
}

}  // namespace
