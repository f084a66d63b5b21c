// Where a request ends: its head's framing headers and the form of a chunked body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "prover/server/answer_head.hpp"
#include "prover/server/chunked_body.hpp"
#include "prover/server/request_framing.hpp"

namespace {

using pelm::server::BodyFraming;
using pelm::server::ChunkedBody;
using pelm::server::frame_request_head;
using Kind = BodyFraming::Kind;

// The body limit for every head and chunked body here; the cases sit on both sides of it: a
// Content-Length of 1000 or a chunk size of 0x3e8 (1000) is taken, while 1001 is refused with 413.
constexpr uint64_t kLimit = 1000;

// Builds a POST head with a Host line and the empty line that ends it; each header in `headers`
// must end in CRLF, and `version` lets a test change the request line's version.
std::string head_with(const std::string& headers, const std::string& version = "HTTP/1.1") {
    return "POST /prove " + version + "\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

TEST(RequestFraming, HeadsAreFramedOrRefused) {
    // `refusal` is 0 for an accepted head and otherwise the expected status; `kind` and `length`
    // are only checked when it is 0.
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
        {"Content-Encoding: Identity\r\nContent-Length: 12\r\n", 0, Kind::length, 12},
        // A coded body is refused before anything of it is read, whatever its length.
        {"Content-Encoding: gzip\r\nContent-Length: 12\r\n", 415, Kind::none, 0},
        {"content-encoding: br\r\nTransfer-Encoding: chunked\r\n", 415, Kind::none, 0},
        {"Content-Encoding: identity\r\nContent-Encoding: deflate\r\n", 415, Kind::none, 0},
        {"Content-Encoding: gzip, identity\r\n", 415, Kind::none, 0},
        {"Content-Encoding:\r\n", 415, Kind::none, 0},
        {"Content-Encoding: gzip\r\nContent-Length: 5000\r\n", 415, Kind::none, 0},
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
        {"Content-Encoding: gzip\r\nX-A: 1\nX-B: 2\r\n", 400, Kind::none, 0},
    };
    // Each case goes through the same head builder, so a difference in outcome comes from its
    // header lines alone.
    for (const auto& c : cases) {
        const auto framed = frame_request_head(head_with(c.headers), kLimit);
        EXPECT_EQ(framed.refusal, c.refusal) << c.headers;
        // A refused head's framing is not compared: only an accepted head has to report its kind,
        // length and method.
        if (c.refusal == 0) {
            EXPECT_EQ(framed.framing.kind, c.kind) << c.headers;
            EXPECT_EQ(framed.framing.length, c.length) << c.headers;
            EXPECT_EQ(framed.method, "POST") << c.headers;
        }
    }
    // What follows the empty line is no part of the head.
    EXPECT_EQ(frame_request_head(head_with("") + "body", kLimit).refusal, 400);
    // A bare request line without the empty line that head_with adds is refused with 400.
    EXPECT_EQ(frame_request_head("GET / HTTP/1.1\r\n", kLimit).refusal, 400);
}

// A reader of HTTP/1.0 in front of the service knows no chunks: it would take the chunks for something
// else than the service does.
TEST(RequestFraming, AnHttp10RequestIsNotFramedInChunks) {
    // Under HTTP/1.1 the same header is accepted, so the refusals below come from the version
    // alone.
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    EXPECT_EQ(frame_request_head(head_with(chunked, "HTTP/1.0"), kLimit).refusal, 400);
    // A space after the version still leads to refusal.
    EXPECT_EQ(frame_request_head(head_with(chunked, "HTTP/1.0 "), kLimit).refusal, 400);
    EXPECT_EQ(frame_request_head(head_with(chunked, "HTTP/1.1"), kLimit).refusal, 0);
    // Under HTTP/1.0 only chunked framing is refused; a Content-Length body is framed as usual.
    EXPECT_EQ(frame_request_head(head_with("Content-Length: 4\r\n", "HTTP/1.0"), kLimit).refusal, 0);
}

// has_bare_line_end reports a LF without a CR before it, or a CR followed by anything but LF. A CR
// at the end of what was received is undecided and reported as false. Scanning starts at `from`
// but looks at the byte before it: in "GET / HTTP/1.1\r\n", index 14 is the CR and index 15 the
// LF, so from 15 the LF is judged with its CR.
TEST(RequestFraming, ABareLineEndIsSeenBeforeTheHeadEnds) {
    const struct {
        std::string received;
        size_t from;
        bool bare;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: a\r\n", 0, false},
        {"GET / HTTP/1.1\r", 0, false},
        {"GET / HTTP/1.1\n", 0, true},
        {"\n", 0, true},
        {"GET / HTTP/1.1\rHost", 0, true},
        // Looking on from where an earlier look ended: a CR that ended it is judged by what follows.
        {"GET / HTTP/1.1\r\n", 15, false},
        {"GET / HTTP/1.1\rX", 15, true},
        {"GET / HTTP/1.1\r\n\n", 16, true},
        {"GET / HTTP/1.1\r\nHost: a\r\n", 16, false},
    };
    // The failure message carries both the bytes and the start, since the same text can be judged
    // differently from different starts.
    for (const auto& c : cases) {
        EXPECT_EQ(pelm::server::has_bare_line_end(c.received, c.from), c.bare) << c.received << " " << c.from;
    }
}

// Content-Length and Transfer-Encoding lines are dropped whatever their case, but only on a
// whole-name match, so X-Content-Length stays. The other lines and the closing empty line keep
// their order.
TEST(RequestFraming, ADroppedBodyLeavesTheHeadWithoutBodyHeaders) {
    EXPECT_EQ(pelm::server::without_body_headers("GET / HTTP/1.1\r\ncontent-length: 4\r\nHost: a\r\n"
                                                 "Transfer-Encoding: chunked\r\nX-Content-Length: 1\r\n\r\n"),
              "GET / HTTP/1.1\r\nHost: a\r\nX-Content-Length: 1\r\n\r\n");
}

// Keep-Alive and Connection lines are dropped whatever their case, and "Connection: close" is
// added as the last header before the empty line.
TEST(AnswerHead, TheLastAnswerOfAConnectionSaysItCloses) {
    EXPECT_EQ(pelm::server::closing_answer_head(
                  "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nKeep-Alive: timeout=5, max=5\r\n\r\n"),
              "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(pelm::server::closing_answer_head("HTTP/1.1 200 OK\r\nconnection: Keep-Alive\r\n"
                                                "Content-Type: text/plain\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
}

// `body` taken by one ChunkedBody in pieces of `step` bytes: the bytes it took, the data it gave, and its
// state.
struct Taken {
    // Bytes that take consumed over all calls; for a refused body this is the count up to, but not
    // including, the first bad byte.
    size_t count = 0;
    std::string data;
    bool done = false;
    int refusal = 0;
};

// Feeds `body` in slices of `step` bytes. A return below the slice size means the reader stopped,
// either done or refused, so the rest is not offered. The leftover is the next request's bytes, as
// with the "GET / HTTP/1.1" after a 13-byte body.
Taken take_in_steps(const std::string& body, size_t step) {
    // A fresh reader for each run, so each step size starts from the same state.
    ChunkedBody chunked(kLimit);
    Taken taken;
    for (size_t at = 0; at < body.size(); at += step) {
        const size_t size = std::min(step, body.size() - at);
        const size_t count = chunked.take(body.data() + at, size, taken.data);
        taken.count += count;
        if (count < size) {
            break;
        }
    }
    taken.done = chunked.done();
    taken.refusal = chunked.refusal();
    return taken;
}

// Worked counts: "A;name=value\r\n" (14) + "0123456789\r\n" (12) + "00\r\n\r\n" (6) = 32. For
// "3e9", "3e" is 62 and the digit '9' makes 1001 > 1000, so 2 bytes are taken. For "ffff…", "ff"
// is 255 and a third 'f' gives 4095, so 2 are taken. For the trailer case, "3\r\nabc\r\n0\r\n" is
// 11 bytes, and 'X' stands where the final CR is expected.
TEST(ChunkedBodyForm, TheBodyEndsAfterItsLastChunkOrIsRefusedAtTheFirstBadByte) {
    const std::string data(1000, 'a');
    const struct {
        std::string body;
        size_t taken;
        std::string data;
        bool done;
        int refusal;
    } cases[] = {
        {"0\r\n\r\n", 5, "", true, 0},
        {"3\r\nabc\r\n0\r\n\r\nGET / HTTP/1.1", 13, "abc", true, 0},
        {"A;name=value\r\n0123456789\r\n00\r\n\r\n", 32, "0123456789", true, 0},
        {"3e8\r\n" + data + "\r\n0\r\n\r\n", 1012, data, true, 0},
        {"3\r\nabc\r\n", 8, "abc", false, 0},
        // Extensions as a client may write them: spaces around ";" and "=", several, with and without a
        // value, quoted values with escapes; also on the last chunk.
        {"2 ; a = b ;c\t;d=\"x y;\\\"z\"\r\nab\r\n0;e\r\n\r\n", 38, "ab", true, 0},
        {"2;a=\"\"\r\nab\r\n0\r\n\r\n", 17, "ab", true, 0},
        // A chunk taking the data past the limit is refused on its size line.
        {"3e8\r\n" + data + "\r\n1\r\n", 1007, data, false, 413},
        {"3e9\r\n", 2, "", false, 413},
        {"ffffffffffffffffffff\r\n", 2, "", false, 413},
        {"\r\n", 0, "", false, 400},
        {" 3\r\nabc\r\n0\r\n\r\n", 0, "", false, 400},
        {"0x3\r\nabc\r\n", 1, "", false, 400},
        {"3\nabc\r\n", 1, "", false, 400},
        {"3;\r\nabc\r\n", 2, "", false, 400},
        {"3;=b\r\nabc\r\n", 2, "", false, 400},
        {"3 zz\r\nabc\r\n", 2, "", false, 400},
        {"3 \r\nabc\r\n", 2, "", false, 400},
        {"3;a=\"x\r\nabc\r\n", 6, "", false, 400},
        {"3;a=b c\r\nabc\r\n", 6, "", false, 400},
        {"3;a=\"x\"y\r\nabc\r\n", 7, "", false, 400},
        {"3;a\x01\r\nabc\r\n", 3, "", false, 400},
        {"3\r\nabcd\r\n", 6, "abc", false, 400},
        {"3\r\nabc\r\n0\r\nX-Trailer: 1\r\n\r\n", 11, "abc", false, 400},
    };
    for (const auto& c : cases) {
        // Steps of 1, 7 and the whole body: the counts, data and state must not depend on where
        // the input is split.
        for (const size_t step : {size_t{1}, size_t{7}, c.body.size()}) {
            const Taken taken = take_in_steps(c.body, step);
            EXPECT_EQ(taken.count, c.taken) << c.body.substr(0, 40) << " in steps of " << step;
            EXPECT_EQ(taken.data, c.data) << c.body.substr(0, 40) << " in steps of " << step;
            EXPECT_EQ(taken.done, c.done) << c.body.substr(0, 40) << " in steps of " << step;
            EXPECT_EQ(taken.refusal, c.refusal) << c.body.substr(0, 40) << " in steps of " << step;
        }
    }
}

// Framing bytes count over the whole body, so many short chunks cannot carry unbounded extensions.
TEST(ChunkedBodyForm, TheFramingOfABodyIsBounded) {
    // Each chunk carries 1 data byte and 9 framing bytes; ten of them plus the 5-byte last chunk
    // make 95 framing bytes, within the bound of 100.
    const std::string chunk = "1;n=v\r\na\r\n";  // 9 framing bytes
    const auto body_of = [&](size_t chunks, const std::string& last) {
        std::string body;
        for (size_t i = 0; i < chunks; ++i) {
            body += chunk;
        }
        return body + last;
    };
    // The second argument bounds framing bytes over the whole body, counted apart from the data
    // limit.
    ChunkedBody within(kLimit, 100);
    std::string data;
    const std::string eleven = body_of(10, "0\r\n\r\n");  // 90 + 5 framing bytes
    EXPECT_EQ(within.take(eleven.data(), eleven.size(), data), eleven.size());
    EXPECT_TRUE(within.done());
    EXPECT_EQ(data, std::string(10, 'a'));

    // Eleven chunks make 99 framing bytes, so the last chunk's bytes cross 100 and the body is
    // refused with 400. All 11 data bytes may already have been given out, hence the bound of at
    // most 11 rather than an exact size.
    ChunkedBody past(kLimit, 100);
    const std::string more = body_of(11, "0\r\n\r\n");
    data.clear();
    past.take(more.data(), more.size(), data);
    EXPECT_EQ(past.refusal(), 400);
    EXPECT_LE(data.size(), 11u);

    // With the default bound, a single size line is refused once its framing reaches kMaxFraming
    // bytes, before its CRLF arrives; take returns exactly that count.
    ChunkedBody long_extension(kLimit);
    const std::string line = "1;e=" + std::string(ChunkedBody::kMaxFraming, 'e') + "\r\n";
    EXPECT_EQ(long_extension.take(line.data(), line.size(), data), ChunkedBody::kMaxFraming);
    EXPECT_EQ(long_extension.refusal(), 400);
}

}  // namespace
