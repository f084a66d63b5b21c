#ifndef PROVER_SERVER_CONNECTION_STREAM_HPP_
#define PROVER_SERVER_CONNECTION_STREAM_HPP_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

#include "prover/server/chunked_body.hpp"
#include "prover/server/request_framing.hpp"

namespace pelm::server {

/// One accepted connection of the HTTP service as the library's stream, kept for all the requests of the
/// connection (so bytes of a pipelined request read ahead are not lost).
///
/// The stream shows the library one request at a time: open_request reads the head of the next request
/// and frames it (frame_request_head); the library's reads then give that request's head and its body,
/// and after them the end of the stream, so no byte after the request's end can be read as part of it,
/// and none of a request the service refuses can be read as a request of its own. A chunked body is
/// decoded here (ChunkedBody) and shown to the library as one chunk per block received, so the library
/// never parses what a caller wrote between the data, and a body costs it the same whatever its chunks.
///
/// Reads wait for data at most the read timeout, never past the deadline of the request being read and
/// never once the stop descriptor is readable (the server's stop). A read that runs into one of them
/// fails, as does one that meets the end of the connection or a socket error, and the stream is `broken`
/// from then on: the rest of the request is unknown. A body held to its pace (hold_body_to_pace) is cut,
/// with the refusal 408, by a read that waits for it past the time by which it would have to be on its
/// course. Writes are bound by the write timeout only, so an
/// answer still goes out after the deadline or the stop (that of a proof the stop interrupted, say). An
/// answer whose head the library writes before it has read its request to the end (a request line it
/// refuses, say) is made to say "Connection: close", since the connection then ends with it.
///
/// Used by one thread at a time. Does not own the socket.
class ConnectionStream final : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    /// The longest request head (request line and headers) taken; longer ones are refused with 431.
    static constexpr size_t kMaxHead = 64 * 1024;
    /// The pause a refusal with 503 asks the caller to wait before it tries again, in seconds.
    static constexpr int kRetryAfterSeconds = 5;

    ConnectionStream(socket_t socket, int stop_fd, Clock::duration read_timeout,
                     Clock::duration write_timeout);

    /// Waits at most `idle` for the first byte of the next request; false when none came, the stop came
    /// first or the stream is broken. On true, the request's reads must end within `limit` from now.
    bool next_request(Clock::duration idle, Clock::duration limit);

    /// Reads the head of the request that next_request found and frames it, with bodies of at most
    /// `max_body` bytes (of data, for a chunked body). A head with a bare line end is refused as soon as
    /// it shows one. The body of a request whose method the library does not read bodies of (a GET with
    /// a body, say) is read here, checked as any body and dropped, and the library shown the head without
    /// its body headers (body_dropped). False when the head, or such a body, did not arrive whole (the
    /// stream is broken). On true, either refusal() tells why the request is refused (its head is then not
    /// shown to the library), or the library's reads give the request.
    bool open_request(uint64_t max_body);

    /// How the body that the library reads of the current request is framed (none when it reads none).
    const BodyFraming& body_to_read() const { return framing_; }
    /// Whether open_request dropped the body of the current request.
    bool body_dropped() const { return body_dropped_; }

    /// The time by which the current request must have been read whole.
    Clock::time_point deadline() const { return deadline_; }
    /// Moves the current request's deadline `pause` later: time the request waited for the service, not
    /// for its caller.
    void extend_deadline(Clock::duration pause) { deadline_ += pause; }

    /// Holds the body that the library reads of the current request to a pace from now on, since it holds
    /// memory for all of it: once `grace` has passed, the body must stay on its course to end by the
    /// request's deadline. It is off course when, at the average pace since now, what is left of it would
    /// take more than twice the time left (a body of announced length counts its length; a chunked one the
    /// largest body, for which it holds room). A read that waits for the body past the moment it goes off
    /// course refuses the request with 408. A body whose bytes come at a steady pace that ends it by the
    /// deadline never goes off course.
    void hold_body_to_pace(Clock::duration grace);

    /// Reads what is left of the body of the current request (within its deadline and pace) and drops it,
    /// so that the request can be answered without it and its connection go on. Whether the body was read
    /// to its end; on false, the stream is broken or the request refused.
    bool skip_body();

    /// Whether the caller of the current request has gone: its connection was reset or hung up, or it
    /// has closed its sending side before its request could have come whole (the rest of a body of
    /// announced length is not all among the bytes received, read or not; a chunked body is not known to
    /// have come whole). Reads nothing and does not wait.
    bool caller_gone() const;

    /// The status refusing the current request, or 0: set by open_request (400, 413, 415, 431), by
    /// refuse, or while the library reads a chunked body that breaks its form (400) or passes the limit
    /// (413), or a paced body that goes off course (408), when the read fails. From then on reads fail and
    /// the library's writes are dropped: the refusal, sent with send_refusal, is the answer.
    int refusal() const { return refusal_; }

    /// Refuses the current request with `status` before the library has seen it.
    void refuse(int status) { refusal_ = status; }

    /// Whether the library has read the current request to its end.
    bool request_read() const { return phase_ == Phase::ended; }

    /// Answers the refusal, with "Connection: close", an empty body and, for 503, "Retry-After".
    void send_refusal();

    /// Closes the sending side and reads and drops what the peer still sends, until it closes its side,
    /// `linger` has passed or the stop comes: a peer still sending a refused body then gets to read the
    /// answer, where closing at once with unread bytes would reset the connection under it.
    void drain(Clock::duration linger);

    /// Whether a read failed since the stream was made.
    bool broken() const { return broken_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* data, size_t size) override;
    ssize_t write(const char* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

  private:
    // What of the current request the library reads next.
    enum class Phase { head, length_body, chunked_body, ended };

    // Whether data can be read (read ahead, or on the socket before `until`) and the stop has not come.
    bool wait_readable(Clock::time_point until) const;
    // The end of the wait of one read: the read timeout from now, but not past the request's deadline nor
    // the moment a paced body goes off course.
    Clock::time_point read_limit() const;
    // The moment the body held to its pace goes off course if nothing more of it comes (time_point::max()
    // when it is not paced, or has come whole).
    Clock::time_point pace_limit() const;
    // Whether the stop descriptor is readable.
    bool stop_raised() const;
    // Receives at most `size` bytes into `into` once the socket has data before `until` and the stop has not
    // come: their count, 0 at the end of the connection, -1 otherwise.
    ssize_t receive_until(Clock::time_point until, char* into, size_t size) const;
    // Receives more bytes after those read ahead, within the request's deadline; false (and broken) when
    // none came.
    bool receive();
    // Reads the head of the request into head_; false when it did not come whole, true with refusal_ set
    // when it is refused before its end.
    bool read_head();
    // Starts the library's reads of the request's body, after its head.
    void begin_body();
    // Reads the body the library is not to see, up to its end; false when it did not come whole or was
    // refused.
    bool drop_body();
    // Decodes the next part of a chunked body into presented_, as one chunk of what arrived (and the last
    // chunk once the body has ended); false when none could be read or the body was refused.
    bool present_chunks();
    // Sends all of `data` (within the write timeout for each part); whether it did.
    bool send_all(std::string_view data);
    // Sends what it can of `data` once the socket takes data (within the write timeout); -1 on failure.
    ssize_t send_now(const char* data, size_t size);

    socket_t socket_;
    int stop_fd_;
    Clock::duration read_timeout_;
    Clock::duration write_timeout_;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool broken_ = false;
    // Bytes received but not yet read, at [begin_, end_): a head is read whole before the library sees it,
    // and bodies are received in blocks of this size.
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;

    Phase phase_ = Phase::ended;
    int refusal_ = 0;
    uint64_t max_body_ = 0;
    bool body_dropped_ = false;
    // Whether the head of the library's answer to the current request has yet to be written.
    bool answer_head_pending_ = false;
    // The head as the library reads it, and how much of it it has read.
    std::string head_;
    size_t head_read_ = 0;
    // Bytes of a body of announced length that the library has yet to read.
    uint64_t left_ = 0;
    BodyFraming framing_;
    std::optional<ChunkedBody> chunked_;
    // The chunked body as the library reads it, from presented_read_ on.
    std::string presented_;
    size_t presented_read_ = 0;
    // A body held to its pace: since when, after what grace, how many bytes of it (framing included) have
    // been received, and how many it counts on.
    bool paced_ = false;
    Clock::time_point pace_start_;
    Clock::duration grace_{};
    uint64_t body_received_ = 0;
    uint64_t paced_length_ = 0;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_CONNECTION_STREAM_HPP_
