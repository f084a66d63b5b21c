#ifndef PROVER_SERVER_CONNECTION_STREAM_HPP_
#define PROVER_SERVER_CONNECTION_STREAM_HPP_

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

#include <httplib.h>

namespace pelm::server {

/// One accepted connection of the HTTP service as the library's stream, kept for all the requests of the
/// connection (so bytes of a pipelined request read ahead are not lost).
///
/// Reads wait for data at most the read timeout, never past the deadline of the request being read and
/// never once the stop descriptor is readable (the server's stop). A read that runs into one of them
/// fails, as does one that meets the end of the stream or a socket error, and the stream is `broken`
/// from then on: the rest of the request is unknown. Writes are bound by the write timeout only, so an
/// answer still goes out after the deadline or the stop (that of a proof the stop interrupted, say).
///
/// Used by one thread at a time. Does not own the socket.
class ConnectionStream final : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    ConnectionStream(socket_t socket, int stop_fd, Clock::duration read_timeout,
                     Clock::duration write_timeout);

    /// Waits at most `idle` for the first byte of the next request; false when none came, the stop came
    /// first or the stream is broken. On true, the request's reads must end within `limit` from now.
    bool next_request(Clock::duration idle, Clock::duration limit);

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
    // Whether data can be read (read ahead, or on the socket before `until`) and the stop has not come.
    bool wait_readable(Clock::time_point until) const;
    // The end of the wait of one read: the read timeout from now, but not past the request's deadline.
    Clock::time_point read_limit() const;

    socket_t socket_;
    int stop_fd_;
    Clock::duration read_timeout_;
    Clock::duration write_timeout_;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool broken_ = false;
    // Bytes received but not yet read: the library reads request lines one byte at a time.
    std::array<char, 16384> buffer_{};
    size_t begin_ = 0;
    size_t end_ = 0;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_CONNECTION_STREAM_HPP_
