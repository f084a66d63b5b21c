// Where a request ends: its head's framing headers and the form of a chunked body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "prover/server/chunked_body.hpp"
#include "prover/server/request_framing.hpp"

namespace {

using pelm::server::BodyFraming;
using pelm::server::ChunkedBody;
using pelm::server::frame_request_head;
using Kind = BodyFraming::Kind;

constexpr uint64_t kLimit = 1000;

std::string head_with(const std::string& headers) {
    return "POST /prove HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

TEST(RequestFraming, HeadsAreFramedOrRefused) {
    const struct {
        std::string headers;
        int refusal;
        Kind kind;
        uint64_t length;
    } cases[] = {
        {"", 0, Kind::none, 0},
        {"Content-Length: 0\r\n", 0, Kind::none, 0},
        {"content-LENGTH:\t 12 \r\n", 0, Kind::length, 12},
        {"Content-Length: 0001000\r\n", 0, Kind::length, 1000},
        {"Content-Length: 1001\r\n", 413, Kind::none, 0},
        // Far past any 64-bit number: still too long, never wrapped round to a small one.
        {"Content-Length: 18446744073709551617000\r\n", 413, Kind::none, 0},
        {"Transfer-Encoding: chunked\r\n", 0, Kind::chunked, 0},
        {"transfer-encoding:  CHUNKED\r\n", 0, Kind::chunked, 0},
        {"Content-Length:\r\n", 400, Kind::none, 0},
        {"Content-Length: 1 2\r\n", 400, Kind::none, 0},
        {"Content-Length: -1\r\n", 400, Kind::none, 0},
        {"Transfer-Encoding: identity\r\n", 400, Kind::none, 0},
        {"Transfer-Encoding: \"chunked\"\r\n", 400, Kind::none, 0},
        {"Transfer-Encoding:\r\n", 400, Kind::none, 0},
        {"Transfer-Encoding : chunked\r\n", 400, Kind::none, 0},
        {": no name\r\n", 400, Kind::none, 0},
        {"No colon\r\n", 400, Kind::none, 0},
        {"X-A: 1\r\n\tfolded\r\n", 400, Kind::none, 0},
        {"X-A: 1\rX-B: 2\r\n", 400, Kind::none, 0},
        {"X-A: 1\nContent-Length: 4\r\n", 400, Kind::none, 0},
    };
    for (const auto& c : cases) {
        const auto framed = frame_request_head(head_with(c.headers), kLimit);
        EXPECT_EQ(framed.refusal, c.refusal) << c.headers;
        if (c.refusal == 0) {
            EXPECT_EQ(framed.framing.kind, c.kind) << c.headers;
            EXPECT_EQ(framed.framing.length, c.length) << c.headers;
        }
    }
    // What follows the empty line is no part of the head.
    EXPECT_EQ(frame_request_head(head_with("") + "body", kLimit).refusal, 400);
    EXPECT_EQ(frame_request_head("GET / HTTP/1.1\r\n", kLimit).refusal, 400);
}

// `body` taken by one ChunkedBody in pieces of `step` bytes: the bytes it took, and its state.
struct Taken {
    size_t count = 0;
    bool done = false;
    int refusal = 0;
};

Taken take_in_steps(const std::string& body, size_t step) {
    ChunkedBody chunked(kLimit);
    Taken taken;
    for (size_t at = 0; at < body.size(); at += step) {
        const size_t size = std::min(step, body.size() - at);
        const size_t count = chunked.take(body.data() + at, size);
        taken.count += count;
        if (count < size) {
            break;
        }
    }
    taken.done = chunked.done();
    taken.refusal = chunked.refusal();
    return taken;
}

TEST(ChunkedBodyForm, TheBodyEndsAfterItsLastChunkOrIsRefusedAtTheFirstBadByte) {
    const std::string data(1000, 'a');
    const struct {
        std::string body;
        size_t taken;
        bool done;
        int refusal;
    } cases[] = {
        {"0\r\n\r\n", 5, true, 0},
        {"3\r\nabc\r\n0\r\n\r\nGET / HTTP/1.1", 13, true, 0},
        {"A;name=value\r\n0123456789\r\n00\r\n\r\n", 32, true, 0},
        {"3e8\r\n" + data + "\r\n0\r\n\r\n", 1012, true, 0},
        {"3\r\nabc\r\n", 8, false, 0},
        // A chunk taking the data past the limit is refused on its size line.
        {"3e8\r\n" + data + "\r\n1\r\n", 1007, false, 413},
        {"3e9\r\n", 2, false, 413},
        {"ffffffffffffffffffff\r\n", 2, false, 413},
        {"\r\n", 0, false, 400},
        {" 3\r\nabc\r\n0\r\n\r\n", 0, false, 400},
        {"0x3\r\nabc\r\n", 1, false, 400},
        {"3\nabc\r\n", 1, false, 400},
        {"3;a\x01\r\nabc\r\n", 3, false, 400},
        {"3\r\nabcd\r\n", 6, false, 400},
        {"3\r\nabc\r\n0\r\nX-Trailer: 1\r\n\r\n", 11, false, 400},
        {"1;" + std::string(5000, 'e') + "\r\n", 4096, false, 400},
    };
    for (const auto& c : cases) {
        for (const size_t step : {size_t{1}, size_t{7}, c.body.size()}) {
            const Taken taken = take_in_steps(c.body, step);
            EXPECT_EQ(taken.count, c.taken) << c.body.substr(0, 40) << " in steps of " << step;
            EXPECT_EQ(taken.done, c.done) << c.body.substr(0, 40) << " in steps of " << step;
            EXPECT_EQ(taken.refusal, c.refusal) << c.body.substr(0, 40) << " in steps of " << step;
        }
    }
}

}  // namespace
