// How the service's connections hold its workers: slow and idle callers against its limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <brotli/encode.h>
#include <httplib.h>
#include <zlib.h>

#include "prover/server/chunked_body.hpp"
#include "prover/server/connection_limits.hpp"
#include "prover/server/connection_stream.hpp"
#include "prover/server/server_options.hpp"
#include "prover/server/service.hpp"
#include "prover/task_pool.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/http_service/listen_backlog.hpp"
#include "tests/http_service/raw_connection.hpp"
#include "tests/http_service/service_harness.hpp"

namespace {

using http_test::kMustHappen;
using http_test::kStatusRequest;
using http_test::RawConnection;
using http_test::ServerThread;
using pelm::server::ConnectionLimits;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Ge;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Lt;
using ::testing::Not;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// Limits no test outlasts: only what a test sets shorter can end its connections.
ConnectionLimits lasting_limits() {
    ConnectionLimits limits;
    limits.request_deadline = 10min;
    limits.keep_alive_timeout = 10min;
    limits.body_grace = 10min;
    return limits;
}

// A request that a caller in front of the service could take for the body of the request before it, so
// that an answer to it shows that the service read that body as a request of its own.
constexpr char kHiddenRequest[] = "GET /nope HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// The statuses of the answers in `bytes`, in order.
std::vector<int> statuses_in(const std::string& bytes) {
    static const std::regex status_line("HTTP/1\\.1 ([0-9]{3}) ");
    std::vector<int> statuses;
    for (std::sregex_iterator match(bytes.begin(), bytes.end(), status_line), end; match != end; ++match) {
        statuses.push_back(std::stoi((*match)[1].str()));
    }
    return statuses;
}

// The number of whole answers (head and as many bytes of body as its Content-Length says) in `bytes`.
size_t whole_answers(const std::string& bytes) {
    size_t count = 0;
    for (size_t at = 0;; ++count) {
        const size_t head_end = bytes.find("\r\n\r\n", at);
        if (head_end == std::string::npos) {
            return count;
        }
        const size_t length_at = bytes.find("Content-Length: ", at);
        const size_t body =
            length_at < head_end ? std::strtoul(bytes.c_str() + length_at + 16, nullptr, 10) : 0;
        at = head_end + 4 + body;
        if (at > bytes.size()) {
            return count;
        }
    }
}

// Waits until `connection` has received `count` whole answers (or closed, or the hang guard ran out);
// the statuses of what it received.
std::vector<int> await_answers(RawConnection& connection, size_t count) {
    const auto end = std::chrono::steady_clock::now() + kMustHappen;
    while (whole_answers(connection.received()) < count && !connection.closed() &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return statuses_in(connection.received());
}

// `body` as chunks of at most `size` bytes, ended by the last chunk.
std::string chunked(const std::string& body, size_t size) {
    std::string encoded;
    for (size_t at = 0; at < body.size(); at += size) {
        const std::string part = body.substr(at, size);
        char length[32];
        std::snprintf(length, sizeof length, "%zx\r\n", part.size());
        encoded += length + part + "\r\n";
    }
    return encoded + "0\r\n\r\n";
}

// Bodies whose shares of a budget of 1 MiB leave no room for a second one beside them: 600 KiB and 900
// KiB.
constexpr size_t kSmallShare = 100 << 10;
constexpr size_t kLargeShare = 150 << 10;

// The interim answer the library sends to a caller that asked for it, once its request got its room.
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// The head of a POST of `path` with a body of `length` bytes and the header lines `extra`.
std::string post_head(const std::string& path, size_t length, const std::string& extra = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

// A POST of `path` with the form body `body`.
std::string form_post(const std::string& path, const std::string& body) {
    return post_head(path, body.size(), "Content-Type: application/x-www-form-urlencoded\r\n") + body;
}

// A form body of `size` bytes whose "block_json_str" is a witness of two slots, padded by another field.
std::string prove_body(size_t size) {
    std::string body =
        "block_json_str=" + httplib::detail::encode_query_param(R"({"tx_witness":[3,5]})") + "&pad=";
    return body + std::string(size - body.size(), 'p');
}

// A form body of about the largest size whose "block_json_str" is a witness without slots, made of many
// short strings or of one long one.
std::string maximal_witness_body(bool long_string) {
    const std::string head = "block_json_str=" + httplib::detail::encode_query_param(R"({"pad":)");
    const std::string tail = httplib::detail::encode_query_param("}");
    const size_t room = pelm::server::kMaxRequestBody - head.size() - tail.size();
    if (long_string) {
        const std::string quote = httplib::detail::encode_query_param("\"");
        return head + quote + std::string(room - 2 * quote.size(), 'a') + quote + tail;
    }
    const std::string element = httplib::detail::encode_query_param("\"" + std::string(77, '7') + "\"");
    const std::string comma = httplib::detail::encode_query_param(",");
    std::string value = httplib::detail::encode_query_param("[") + element;
    const std::string close = httplib::detail::encode_query_param("]");
    while (value.size() + comma.size() + element.size() + close.size() <= room) {
        value += comma + element;
    }
    return head + value + close + tail;
}

// How far above its level before a burst this process's resident memory may stay after it.
constexpr size_t kNearResident = size_t{32} << 20;

// A thread joined when it is destroyed, so that a test that fails while it runs still ends in order.
class JoinedThread {
  public:
    template <class Function>
    explicit JoinedThread(Function&& function) : thread_(std::forward<Function>(function)) {}
    JoinedThread(JoinedThread&&) = default;
    JoinedThread& operator=(JoinedThread&&) = delete;
    ~JoinedThread() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::thread thread_;
};

// Holds the engine's proofs at a gate while it lives; lets every one through and waits for them to leave
// when it ends, on every path of a test, so that the service can then stop.
class HeldProofs {
  public:
    HeldProofs() { http_test::probe().gate = &gate_; }
    ~HeldProofs() {
        gate_.release(1 << 20);
        gate_.wait_left(gate_.entered().size(), kMustHappen);
        http_test::probe().gate = nullptr;
    }
    HeldProofs(const HeldProofs&) = delete;
    HeldProofs& operator=(const HeldProofs&) = delete;

    engine_test::Gate& gate() { return gate_; }

  private:
    engine_test::Gate gate_;
};

// The resident memory of this process, in bytes.
size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    size_t total = 0;
    size_t resident = 0;
    statm >> total >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The peak of this process's resident memory above what it was at the start, while the sampler lives.
class ResidentPeak {
  public:
    ResidentPeak() : before_(resident_bytes()), peak_(before_), thread_([this] { run(); }) {}
    ~ResidentPeak() { stop(); }
    ResidentPeak(const ResidentPeak&) = delete;
    ResidentPeak& operator=(const ResidentPeak&) = delete;

    // The rise of the peak until now; sampling ends.
    size_t rise() {
        stop();
        return peak_ - before_;
    }

  private:
    void run() {
        while (sampling_) {
            peak_ = std::max(peak_.load(), resident_bytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void stop() {
        sampling_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    const size_t before_;
    std::atomic<size_t> peak_;
    std::atomic<bool> sampling_{true};
    std::thread thread_;
};

// `text` compressed by gzip ("gzip"), zlib ("deflate") or brotli ("br").
std::string compressed(const std::string& coding, const std::string& text) {
    if (coding == "br") {
        std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
        size_t size = out.size();
        EXPECT_TRUE(BrotliEncoderCompress(1, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                          reinterpret_cast<const uint8_t*>(text.data()), &size,
                                          reinterpret_cast<uint8_t*>(out.data())));
        out.resize(size);
        return out;
    }
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, coding == "gzip" ? 31 : 15, 9,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The service on a free port of 127.0.0.1 with the limits a test gives; the default limits come back
// afterwards.
class ConnectionTest : public engine_test::KeyDirectory {
  protected:
    void start(const ConnectionLimits& limits) {
        pelm::server::connection_limits = limits;
        port_ = http_test::serve_on_free_port();
        server_ = std::make_unique<ServerThread>();
        ASSERT_TRUE(server_->wait_listening(kMustHappen));
    }
    void TearDown() override {
        if (server_) {
            pelm::server::get_server().stop();
            EXPECT_TRUE(server_->wait_ended(kMustHappen));
            server_.reset();
        }
        pelm::server::connection_limits = ConnectionLimits();
        pelm::server::server_memory = 512;
    }

    // A GET "/" from a client of its own; fails the test unless it is answered with the status text
    // within the hang guard.
    void expect_status_answered() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(kMustHappen);
        const auto answer = client.Get("/");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
        EXPECT_THAT(answer->body, StartsWith(">>> Task Pool Size: "));
    }

    int port_ = 0;
    std::unique_ptr<ServerThread> server_;
};

TEST_F(ConnectionTest, StatusIsAnsweredWhileSixtyFourCallersTrickleTheirRequests) {
    start(lasting_limits());
    std::vector<std::unique_ptr<RawConnection>> slow;
    std::vector<RawConnection*> trickled;
    for (size_t i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port_));
        // An answer shows that a worker serves the connection; it stays with it for the next request.
        ASSERT_THAT(slow.back()->exchange(kStatusRequest), StartsWith("HTTP/1.1 200 ")) << i;
        const auto& starts = http_test::unfinished_requests();
        ASSERT_TRUE(slow.back()->send_bytes(starts[i % starts.size()]));
        trickled.push_back(slow.back().get());
    }
    const http_test::Trickler trickler(trickled);

    expect_status_answered();
    EXPECT_EQ(trickler.failed_sends(), 0);
    for (const auto& connection : slow) {
        EXPECT_FALSE(connection->closed());
    }
}

TEST_F(ConnectionTest, ARequestThatDoesNotArriveWholeByItsDeadlineIsCut) {
    ConnectionLimits limits = lasting_limits();
    limits.request_deadline = 1s;
    start(limits);
    for (const std::string& start : http_test::unfinished_requests()) {
        // One byte every 50 ms: the read timeout never ends the request, only its deadline does.
        RawConnection connection(port_);
        ASSERT_TRUE(connection.send_bytes(start));
        EXPECT_TRUE(http_test::trickle_until_closed(connection, kMustHappen)) << start;
        // The library may answer what it could not read whole before the connection closes; never as a
        // request read whole (POST "/" answers the status whatever its body).
        EXPECT_THAT(connection.received(), AnyOf(IsEmpty(), StartsWith("HTTP/1.1 400 "))) << start;
    }
    expect_status_answered();
}

TEST_F(ConnectionTest, AnIdleConnectionIsClosedAfterTheKeepAliveTimeout) {
    ConnectionLimits limits = lasting_limits();
    limits.keep_alive_timeout = 1s;
    start(limits);
    RawConnection silent(port_);
    RawConnection answered(port_);
    EXPECT_THAT(answered.exchange(kStatusRequest), HasSubstr("Keep-Alive: timeout=1, max=5\r\n"));
    EXPECT_TRUE(silent.wait_closed(kMustHappen));
    EXPECT_TRUE(answered.wait_closed(kMustHappen));
    expect_status_answered();
}

TEST_F(ConnectionTest, TheDeadlineDoesNotCountTheProofAndStartsAgainForTheNextRequest) {
    ConnectionLimits limits = lasting_limits();
    limits.request_deadline = 1s;
    start(limits);
    HeldProofs held_proofs;
    RawConnection connection(port_);
    ASSERT_TRUE(connection.send_bytes(
        "GET /prove?block_json_str=" + httplib::detail::encode_query_param(R"({"tx_witness":[3,5]})") +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(held_proofs.gate().wait_entered(1, kMustHappen));
    // Holds the proof well past the request's deadline.
    std::this_thread::sleep_for(3 * limits.request_deadline);
    held_proofs.gate().release(1);
    EXPECT_THAT(await_answers(connection, 1), ElementsAre(200));
    EXPECT_THAT(connection.received(), HasSubstr(R"("public_data":"0305")"));
    EXPECT_THAT(connection.exchange(kStatusRequest), StartsWith("HTTP/1.1 200 "));
}

// Each request below frames its body so that two readers could end it apart; the bytes after it hold a
// request of their own. The service answers the first request once and closes the connection, so the
// hidden request is never answered.
TEST_F(ConnectionTest, ARequestOfAmbiguousFramingIsAnsweredOnceAndItsConnectionClosed) {
    start(lasting_limits());
    const std::string hidden = kHiddenRequest;
    const std::string length = std::to_string(hidden.size());
    const std::string post = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct {
        std::string request;
        int status;
    } cases[] = {
        // The library answers GET without reading a body, so what the body holds is left unread.
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + length + "\r\n\r\n" + hidden, 200},
        {post + "Content-Length: 4\r\nContent-Length: " + std::to_string(hidden.size() + 4) + "\r\n\r\nabcd" +
             hidden,
         400},
        {post + "Content-Length: 4\r\ncontent-length: 4\r\n\r\nabcd" + hidden, 400},
        {post + "Content-Length: 4, 35\r\n\r\nabcd" + hidden, 400},
        {post + "Content-Length: 0x1f\r\n\r\n" + hidden, 400},
        {post + "Content-Length: +4\r\n\r\nabcd" + hidden, 400},
        {post + "Content-Length: 1%30\r\n\r\nabcd" + hidden, 400},
        {post + "Content-Length : 4\r\n\r\nabcd" + hidden, 400},
        {post + "X-A: 1\r\n Content-Length: 4\r\n\r\nabcd" + hidden, 400},
        {post + "Content-Length: 4\n\r\nabcd" + hidden, 400},
        {post + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n0\r\n\r\n" + hidden, 400},
        {post + "Transfer-Encoding: chunked, identity\r\n\r\n0\r\n\r\n" + hidden, 400},
        {post + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hidden, 400},
        {post + "Transfer-Encoding: gzip\r\n\r\n" + hidden, 400},
        // Chunks whose framing breaks while the library reads them.
        {post + "Transfer-Encoding: chunked\r\n\r\n5\r\nabcdeXX\r\n0\r\n\r\n" + hidden, 400},
        {post + "Transfer-Encoding: chunked\r\n\r\n0x5\r\nabcde\r\n0\r\n\r\n" + hidden, 400},
        {post + "Transfer-Encoding: chunked\r\n\r\n-1\r\n" + hidden, 400},
        {post + "Transfer-Encoding: chunked\r\n\r\n0\r\nX-Trailer: 1\r\n\r\n" + hidden, 400},
        // A request line the library cannot read, answered before its headers are read.
        {"FOO / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + hidden, 400},
        // Lines ended by LF alone, refused at once rather than waited on for a CRLF that never comes.
        {"GET / HTTP/1.1\nHost: 127.0.0.1\n\n" + hidden, 400},
        // A reader of HTTP/1.0 in front would not take chunks as the service does.
        {"POST / HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\nTransfer-Encoding: chunked\r\n\r\n"
         "0\r\n\r\n" +
             hidden,
         400},
    };
    for (const auto& c : cases) {
        RawConnection connection(port_);
        ASSERT_TRUE(connection.send_bytes(c.request));
        EXPECT_TRUE(connection.wait_closed(kMustHappen)) << c.request;
        EXPECT_THAT(statuses_in(connection.received()), ElementsAre(c.status)) << c.request;
        // The only answer says so.
        EXPECT_THAT(connection.received(), HasSubstr("\r\nConnection: close\r\n")) << c.request;
        EXPECT_THAT(connection.received(), Not(HasSubstr("Keep-Alive"))) << c.request;
    }
    // A head longer than the service reads before it frames a request.
    RawConnection long_head(port_);
    std::string headers = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    while (headers.size() <= pelm::server::ConnectionStream::kMaxHead) {
        headers += "X-Padding: " + std::string(1000, 'p') + "\r\n";
    }
    ASSERT_TRUE(long_head.send_bytes(headers + "\r\n" + hidden));
    EXPECT_TRUE(long_head.wait_closed(kMustHappen));
    EXPECT_THAT(statuses_in(long_head.received()), ElementsAre(431));
    expect_status_answered();
}

TEST_F(ConnectionTest, WellFramedRequestsKeepTheirConnectionOneAfterAnotherAndPipelined) {
    start(lasting_limits());
    const std::string announced = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4\r\n\r\nabcd";
    const std::string in_chunks =
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: Chunked\r\n\r\n" + chunked("abcdef", 4);
    for (const std::string& first : {announced, in_chunks}) {
        RawConnection sequential(port_);
        EXPECT_THAT(sequential.exchange(first), StartsWith("HTTP/1.1 200 ")) << first;
        EXPECT_THAT(sequential.exchange(kStatusRequest), StartsWith("HTTP/1.1 200 ")) << first;
        EXPECT_FALSE(sequential.closed()) << first;

        RawConnection pipelined(port_);
        ASSERT_TRUE(pipelined.send_bytes(first + kStatusRequest));
        EXPECT_THAT(await_answers(pipelined, 2), ElementsAre(200, 200)) << first;
        EXPECT_FALSE(pipelined.closed()) << first;
    }
}

// The body limit holds for every path and method, for announced and chunked bodies alike.
TEST_F(ConnectionTest, ABodyPastTheLimitIsRefusedOnEveryPathAndItsConnectionClosed) {
    ConnectionLimits limits = lasting_limits();
    limits.max_request_body = 1024;
    start(limits);
    const std::string at_limit(limits.max_request_body, 'a');
    const std::string over_limit = at_limit + "a";
    // A GET or HEAD with a body is answered without it: the body is read to check it, and its connection
    // closed after the answer.
    const struct {
        std::string method_and_path;
        int status;
        bool kept;
    } targets[] = {{"POST /", 200, true},        {"POST /prove", 200, true},    {"POST /nothere", 404, true},
                   {"PUT /", 404, true},         {"PATCH /nothere", 404, true}, {"GET /", 200, false},
                   {"HEAD /nothere", 404, false}};
    for (const auto& target : targets) {
        const std::string head = target.method_and_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        using Framing = std::function<std::string(const std::string&)>;
        const Framing announced = [&](const std::string& body) {
            return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        };
        const Framing in_chunks = [&](const std::string& body) {
            return head + "Transfer-Encoding: chunked\r\n\r\n" + chunked(body, 100);
        };
        for (const Framing& frame : {announced, in_chunks}) {
            RawConnection taken(port_);
            EXPECT_THAT(taken.exchange(frame(at_limit)),
                        StartsWith("HTTP/1.1 " + std::to_string(target.status)))
                << target.method_and_path;
            if (target.kept) {
                EXPECT_FALSE(taken.closed()) << target.method_and_path;
            } else {
                EXPECT_TRUE(taken.wait_closed(kMustHappen)) << target.method_and_path;
                EXPECT_THAT(taken.received(), HasSubstr("\r\nConnection: close\r\n"))
                    << target.method_and_path;
            }

            RawConnection refused(port_);
            ASSERT_TRUE(refused.send_bytes(frame(over_limit) + kHiddenRequest));
            EXPECT_TRUE(refused.wait_closed(kMustHappen)) << target.method_and_path;
            EXPECT_THAT(statuses_in(refused.received()), ElementsAre(413)) << target.method_and_path;
        }
    }
    expect_status_answered();
}

// A chunked body far over the limit is read no further than the limit, to "/prove" as to a path the
// service does not serve, and nothing after the refused part runs as a request.
TEST_F(ConnectionTest, AChunkedBodyFarOverTheLimitCostsNoMoreMemoryThanTheLimit) {
    start(lasting_limits());
    const std::string chunk_data(64 * 1024 - 2 * sizeof(kHiddenRequest), 'a');
    const std::string chunk = [&] {
        // Hidden requests inside every chunk and between chunks, as if the framing had been lost.
        char size[32];
        const std::string data = std::string(kHiddenRequest) + chunk_data + kHiddenRequest;
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return size + data + "\r\n";
    }();
    const size_t chunks = (size_t{128} << 20) / chunk.size();
    for (const char* path : {"/prove", "/nothere"}) {
        RawConnection connection(port_);
        ResidentPeak peak;
        bool sent =
            connection.send_bytes(std::string("POST ") + path +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                  "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n");
        for (size_t i = 0; sent && i < chunks; ++i) {
            sent = connection.send_bytes(chunk);
        }
        connection.send_bytes(std::string("0\r\n\r\n") + kHiddenRequest);
        EXPECT_TRUE(connection.wait_closed(kMustHappen)) << path;
        EXPECT_THAT(peak.rise(), Lt(size_t{64} << 20)) << path;
        EXPECT_THAT(statuses_in(connection.received()), ElementsAre(413)) << path;
    }
    expect_status_answered();
}

// Bodies are taken as they are sent: a coded one is refused before a byte of it is read, so a few
// kilobytes cannot become 64 MiB in the service.
TEST_F(ConnectionTest, ACompressedBodyIsRefusedUnread) {
    start(lasting_limits());
    const std::string form = "block_json_str=" + std::string(64 << 20, '0');
    for (const std::string coding : {"gzip", "deflate", "br"}) {
        const std::string bomb = compressed(coding, form);
        ASSERT_LT(bomb.size(), size_t{256} << 10) << coding;
        for (const char* path : {"/", "/prove", "/nothere"}) {
            RawConnection connection(port_);
            ResidentPeak peak;
            ASSERT_TRUE(connection.send_bytes(std::string("POST ") + path +
                                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                              "application/x-www-form-urlencoded\r\nContent-Encoding: " +
                                              coding + "\r\nContent-Length: " + std::to_string(bomb.size()) +
                                              "\r\n\r\n" + bomb + kHiddenRequest))
                << coding << " " << path;
            EXPECT_TRUE(connection.wait_closed(kMustHappen)) << coding << " " << path;
            EXPECT_THAT(peak.rise(), Lt(size_t{16} << 20)) << coding << " " << path;
            EXPECT_THAT(statuses_in(connection.received()), ElementsAre(415)) << coding << " " << path;
        }
    }
    expect_status_answered();
}

// Chunk lines as a client may write them are served and keep the connection; any other form, or more
// framing than a body may hold, is refused and the request after it never answered.
TEST_F(ConnectionTest, ChunkLinesAreServedOrRefusedByTheirForm) {
    start(lasting_limits());
    const auto many = [](size_t count) {
        std::string chunks;
        for (size_t i = 0; i < count; ++i) {
            chunks += "1;n=v\r\na\r\n";
        }
        return chunks + "0\r\n\r\n";
    };
    const struct {
        std::string chunks;
        std::vector<int> statuses;
    } cases[] = {
        {"4;name=value\r\nabcd\r\n0\r\n\r\n", {200, 404}},
        {"4 ; a = \"x;y\" ; b\r\nabcd\r\n0\r\n\r\n", {200, 404}},
        {many(1000), {200, 404}},
        {"4;\r\nabcd\r\n0\r\n\r\n", {400}},
        {"4 zz\r\nabcd\r\n0\r\n\r\n", {400}},
        {"4;a=\"x\r\nabcd\r\n0\r\n\r\n", {400}},
        {"4;a=" + std::string(pelm::server::ChunkedBody::kMaxFraming, 'e') + "\r\nabcd\r\n0\r\n\r\n", {400}},
        {many(10000), {400}},
    };
    for (const auto& c : cases) {
        RawConnection connection(port_);
        ASSERT_TRUE(
            connection.send_bytes("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                  c.chunks + kHiddenRequest));
        const bool refused = c.statuses.size() == 1;
        if (refused) {
            EXPECT_TRUE(connection.wait_closed(kMustHappen)) << c.chunks.substr(0, 40);
        }
        EXPECT_THAT(await_answers(connection, c.statuses.size()), ElementsAreArray(c.statuses))
            << c.chunks.substr(0, 40);
        EXPECT_EQ(connection.closed(), refused) << c.chunks.substr(0, 40);
    }
}

// The bodies of the requests in flight share the memory budget: a request that finds no room waits for
// it, within its deadline, and is then refused with 503 and "Retry-After"; the request in flight goes on.
TEST_F(ConnectionTest, ARequestWithoutRoomInTheMemoryBudgetIsRefusedAfterItsDeadline) {
    ConnectionLimits limits = lasting_limits();
    limits.request_deadline = 1s;
    pelm::server::server_memory = 1;
    start(limits);
    const std::string request = form_post("/prove", prove_body(kSmallShare));
    HeldProofs held_proofs;
    RawConnection held(port_);
    ASSERT_TRUE(held.send_bytes(request));
    // The held proof has its room, and keeps it until it is answered.
    ASSERT_TRUE(held_proofs.gate().wait_entered(1, kMustHappen));

    RawConnection refused(port_);
    ASSERT_TRUE(refused.send_bytes(request + kHiddenRequest));
    EXPECT_TRUE(refused.wait_closed(kMustHappen));
    EXPECT_THAT(statuses_in(refused.received()), ElementsAre(503));
    EXPECT_THAT(refused.received(), HasSubstr("\r\nRetry-After: 5\r\n"));
    // A request without a body needs no room.
    expect_status_answered();

    held_proofs.gate().release(1);
    EXPECT_THAT(await_answers(held, 1), ElementsAre(200));
    EXPECT_THAT(held.received(), HasSubstr(R"("public_data":"0305")"));
}

// A request that gets room after a wait has its whole deadline for its body from then on: its body ends
// after the deadline counted from its first byte, yet it is served. The room is held by a body that has
// not ended, whose end the test sends when the waiting request has waited half its deadline; "100
// Continue" tells when each request got its room.
TEST_F(ConnectionTest, ARequestAdmittedAfterAWaitHasItsWholeDeadlineForItsBody) {
    ConnectionLimits limits = lasting_limits();
    // Every margin below is half of it: the waiting request is let in after half, and its body ends half
    // way into the time the wait added.
    limits.request_deadline = 6s;
    pelm::server::server_memory = 1;
    start(limits);
    const std::string body(kSmallShare, 'b');
    const std::string head = post_head("/", body.size(), "Expect: 100-continue\r\n");
    RawConnection holder(port_);
    ASSERT_TRUE(holder.send_bytes(head + body.substr(0, body.size() - 1)));
    ASSERT_TRUE(holder.wait_received(kContinue, kMustHappen));

    RawConnection waiting(port_);
    const auto first_byte = std::chrono::steady_clock::now();
    ASSERT_TRUE(waiting.send_bytes(head + body.substr(0, 100)));
    std::this_thread::sleep_until(first_byte + limits.request_deadline / 2);
    ASSERT_TRUE(holder.send_bytes(body.substr(body.size() - 1)));
    EXPECT_THAT(await_answers(holder, 2), ElementsAre(100, 200));
    ASSERT_TRUE(waiting.wait_received(kContinue, kMustHappen));
    EXPECT_GE(std::chrono::steady_clock::now() - first_byte, limits.request_deadline / 2)
        << "it did not wait";

    std::this_thread::sleep_until(first_byte + limits.request_deadline + 500ms);
    ASSERT_TRUE(waiting.send_bytes(body.substr(100)));
    EXPECT_THAT(await_answers(waiting, 2), ElementsAre(100, 200));
}

// A body holding room must keep coming: one that stops is cut after its grace with 408, and the request
// waiting behind it gets the room at once, long before its own deadline.
TEST_F(ConnectionTest, ASlowBodyPastItsGraceIsCutAndTheRequestBehindItGetsItsRoom) {
    ConnectionLimits limits = lasting_limits();
    limits.request_deadline = 30s;
    limits.body_grace = 2s;
    pelm::server::server_memory = 1;
    start(limits);
    RawConnection slow(port_);
    ASSERT_TRUE(slow.send_bytes(post_head("/", kLargeShare, "Expect: 100-continue\r\n") + "0123456789"));
    ASSERT_TRUE(slow.wait_received(kContinue, kMustHappen));

    RawConnection queued(port_);
    ASSERT_TRUE(queued.send_bytes(post_head("/", kSmallShare) + std::string(kSmallShare, 'b')));
    EXPECT_FALSE(queued.wait_received("HTTP/1.1 ", engine_test::kMustNotHappen)) << "it did not wait";

    EXPECT_TRUE(slow.wait_closed(kMustHappen));
    EXPECT_THAT(statuses_in(slow.received()), ElementsAre(100, 408));
    EXPECT_THAT(slow.received(), HasSubstr("\r\nConnection: close\r\n"));
    EXPECT_THAT(await_answers(queued, 1), ElementsAre(200));
}

// A body that comes slowly but at a pace that ends it well within its deadline is never cut.
TEST_F(ConnectionTest, ASlowBodyOnCourseForItsDeadlineIsServed) {
    ConnectionLimits limits = lasting_limits();
    limits.request_deadline = 10s;
    limits.body_grace = 500ms;
    start(limits);
    const std::string body(64 << 10, 'b');
    RawConnection connection(port_);
    ASSERT_TRUE(connection.send_bytes(post_head("/", body.size())));
    // 20 parts, 150 ms apart: 3 s in all, a third of the deadline.
    const size_t part = body.size() / 20;
    for (size_t at = 0; at < body.size(); at += part) {
        std::this_thread::sleep_for(150ms);
        ASSERT_TRUE(connection.send_bytes(body.substr(at, part))) << at;
    }
    EXPECT_THAT(await_answers(connection, 1), ElementsAre(200));
    EXPECT_FALSE(connection.closed());
}

// A request waiting for room whose caller has gone gives up its place and its worker at once: with two
// workers, one held by a body and one by the waiting request, a status request is answered as soon as the
// waiting caller closes, while the waiting request's deadline is minutes away. A caller that only closed
// its sending side before its body was sent is refused the same way, and reads why.
TEST_F(ConnectionTest, AWaitingRequestWhoseCallerClosesFreesItsWorkerAtOnce) {
    ConnectionLimits limits = lasting_limits();
    limits.workers = 2;
    pelm::server::server_memory = 1;
    start(limits);
    RawConnection holder(port_);
    ASSERT_TRUE(holder.send_bytes(post_head("/", kSmallShare, "Expect: 100-continue\r\n")));
    ASSERT_TRUE(holder.wait_received(kContinue, kMustHappen));
    auto waiting = std::make_unique<RawConnection>(port_);
    ASSERT_TRUE(waiting->send_bytes(post_head("/", kSmallShare)));

    {
        RawConnection status(port_);
        ASSERT_TRUE(status.send_bytes(kStatusRequest));
        EXPECT_FALSE(status.wait_received("HTTP/1.1 ", engine_test::kMustNotHappen)) << "a worker was free";
        const auto closed = std::chrono::steady_clock::now();
        waiting.reset();
        EXPECT_TRUE(status.wait_received("HTTP/1.1 200 ", kMustHappen));
        // The worker is freed by the close itself; a second is room for a loaded machine to schedule it.
        EXPECT_LT(std::chrono::steady_clock::now() - closed, 1s);
    }

    RawConnection half_closed(port_);
    ASSERT_TRUE(half_closed.send_bytes(post_head("/", kSmallShare)));
    half_closed.close_sending();
    EXPECT_TRUE(half_closed.wait_received("HTTP/1.1 503 ", kMustHappen));
    EXPECT_TRUE(half_closed.wait_closed(kMustHappen));
}

// A form body holds at most a few fields: one of millions of tiny fields is refused before any is built,
// at about the memory of a body of one field, and the connection goes on.
TEST_F(ConnectionTest, AFormBodyOfMillionsOfTinyFieldsIsRefusedBeforeTheyAreBuilt) {
    start(lasting_limits());
    std::string tiny_fields = "block_json_str=%7B%7D";
    while (tiny_fields.size() + 2 < pelm::server::kMaxRequestBody) {
        tiny_fields += "&a";
    }
    const std::string one_field = "pad=" + std::string(tiny_fields.size() - 4, 'p');
    RawConnection connection(port_);
    size_t one_field_rise = 0;
    {
        ResidentPeak peak;
        EXPECT_THAT(connection.exchange(form_post("/prove", one_field)), StartsWith("HTTP/1.1 200 "));
        one_field_rise = peak.rise();
    }
    ResidentPeak peak;
    const std::string answer = connection.exchange(form_post("/prove", tiny_fields));
    // Its body alone, where a body of one field costs its body and the field decoded from it.
    EXPECT_THAT(peak.rise(), Lt(one_field_rise + tiny_fields.size()));
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 413 "));
    EXPECT_THAT(answer, HasSubstr("\r\n\r\na form body may hold at most 16 fields"));
    EXPECT_THAT(connection.exchange(kStatusRequest), StartsWith("HTTP/1.1 200 "));
}

// A request that no route takes is answered as for any body: its body is read and dropped, whatever its
// type and length (the HTTP library refuses form bodies over 8 KiB of its own), and the connection goes on.
TEST_F(ConnectionTest, ARequestNoRouteTakesIsAnsweredWhateverItsBody) {
    start(lasting_limits());
    const std::string form = "a=" + std::string(1 << 20, 'b');
    const std::string form_type = "Content-Type: application/x-www-form-urlencoded\r\n";
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {"POST /nothere HTTP/1.1\r\nHost: 127.0.0.1\r\n" + form_type +
             "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form,
         404},
        {"PUT / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + form_type +
             "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form,
         404},
        {"PATCH /prove HTTP/1.1\r\nHost: 127.0.0.1\r\n" + form_type + "Transfer-Encoding: chunked\r\n\r\n" +
             chunked(form, 4096),
         404},
        {"DELETE /nothere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: " +
             std::to_string(form.size()) + "\r\n\r\n" + form,
         404},
        {"POST /nothere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=x\r\n"
         "Content-Length: " +
             std::to_string(form.size()) + "\r\n\r\n" + form,
         404},
        // A method the library does not serve.
        {"PRI / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + form_type +
             "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form,
         400},
    };
    for (const auto& c : cases) {
        const std::string start_line = c.request.substr(0, c.request.find('\r'));
        RawConnection connection(port_);
        EXPECT_THAT(connection.exchange(c.request), StartsWith("HTTP/1.1 " + std::to_string(c.status) + " "))
            << start_line;
        EXPECT_THAT(connection.exchange(kStatusRequest), StartsWith("HTTP/1.1 200 ")) << start_line;
    }
}

// After a burst of large requests the service's memory goes back to the system, whatever the shape of
// the witnesses parsed: many small values, or one string of megabytes.
TEST_F(ConnectionTest, ABurstOfLargeRequestsLeavesResidentMemoryNearWhereItWas) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory on its own terms";
#endif
    start(lasting_limits());
    for (const bool long_string : {false, true}) {
        const std::string request = form_post("/prove", maximal_witness_body(long_string));
        const size_t before = resident_bytes();
        {
            std::vector<std::unique_ptr<RawConnection>> callers;
            std::vector<JoinedThread> senders;
            for (size_t i = 0; i < 4; ++i) {
                callers.push_back(std::make_unique<RawConnection>(port_));
                senders.emplace_back(
                    [&request, caller = callers.back().get()] { caller->send_bytes(request); });
            }
            senders.clear();
            for (const auto& caller : callers) {
                // Read whole, the witness has no slots to prove.
                EXPECT_THAT(await_answers(*caller, 1), ElementsAre(500)) << long_string;
                EXPECT_THAT(caller->received(),
                            HasSubstr("EXCEPTION_WHAT: block witness has no \"tx_witness\""));
            }
        }
        const auto end = std::chrono::steady_clock::now() + kMustHappen;
        while (resident_bytes() > before + kNearResident && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_THAT(resident_bytes(), Lt(before + kNearResident)) << long_string;
    }
}

TEST_F(ConnectionTest, TheListenQueueHoldsABurstOfConnections) {
    start(lasting_limits());
    EXPECT_THAT(http_test::listen_backlog(port_), Ge(128));
}

}  // namespace
