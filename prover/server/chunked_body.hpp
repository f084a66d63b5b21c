#ifndef PROVER_SERVER_CHUNKED_BODY_HPP_
#define PROVER_SERVER_CHUNKED_BODY_HPP_

#include <cstddef>
#include <cstdint>

namespace pelm::server {

/// Follows a chunked request body byte by byte as it is read, to tell where it ends and whether it is
/// well formed and short enough, without keeping any of it: chunks of a hexadecimal size line (with
/// optional extensions after ";", a space or a tab), CRLF, the data and CRLF, up to the last chunk of size
/// 0, which is followed by CRLF alone (no trailer fields).
///
/// Refuses with 400 the first byte that breaks this form (a size line that starts with anything but a hex
/// digit, holds a control character or runs past 4 KiB, a chunk whose data is not followed by CRLF, a
/// trailer field), and with 413 the size line of a chunk that would take the body's data past `max_body`
/// bytes. Not thread-safe.
class ChunkedBody {
  public:
    explicit ChunkedBody(uint64_t max_body) : max_body_(max_body) {}

    /// Takes the next bytes of the body from `data`, at most `size`, and returns how many belong to it: all
    /// of them, fewer when the body ends (done) or a byte is refused (refusal), or 0 when it has already
    /// ended or been refused.
    size_t take(const char* data, size_t size);

    /// Whether the body has been read to its end.
    bool done() const { return state_ == State::done; }
    /// The status refusing the body (400 or 413), or 0.
    int refusal() const { return refusal_; }

  private:
    enum class State { size_first, size, extension, size_lf, data, data_cr, data_lf, last_cr, last_lf, done };

    // Takes one byte of a line state; false when it is refused.
    bool take_framing_byte(char c);

    uint64_t max_body_;
    uint64_t received_ = 0;
    uint64_t chunk_left_ = 0;
    size_t line_length_ = 0;
    State state_ = State::size_first;
    int refusal_ = 0;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_CHUNKED_BODY_HPP_
