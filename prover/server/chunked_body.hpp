#ifndef PROVER_SERVER_CHUNKED_BODY_HPP_
#define PROVER_SERVER_CHUNKED_BODY_HPP_

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelm::server {

/// Decodes a chunked request body as it arrives, to tell where it ends, whether it is well formed and
/// short enough, and what data it carries: chunks of a hexadecimal size, optional extensions
/// (BWS ";" BWS name [BWS "=" BWS value], the value a token or a quoted string), CRLF, the data and CRLF,
/// up to the last chunk of size 0, which is followed by CRLF alone (no trailer fields).
///
/// Refuses with 400 the first byte that breaks this form, or that takes the body's framing bytes (size
/// lines, extensions and the line ends around the data) past `max_framing` bytes, so that a caller cannot
/// send unbounded framing for little data; refuses with 413 the size line of a chunk that would take the
/// body's data past `max_body` bytes. Keeps nothing of the body but the data handed out. Not thread-safe.
class ChunkedBody {
  public:
    /// Framing bytes a body may hold: room for thousands of chunks with short extensions, where a real
    /// client sends a few bytes per chunk of kilobytes.
    static constexpr size_t kMaxFraming = 64 * 1024;

    explicit ChunkedBody(uint64_t max_body, size_t max_framing = kMaxFraming)
        : max_body_(max_body), max_framing_(max_framing) {}

    /// Takes the next bytes of the body from `data`, at most `size`, appends the chunk data among them to
    /// `out`, and returns how many bytes belong to the body: all of them, fewer when the body ends (done)
    /// or a byte is refused (refusal), 0 when it has already ended or been refused.
    size_t take(const char* data, size_t size, std::string& out);

    /// Whether the body has been read to its end.
    bool done() const { return state_ == State::done; }
    /// The status refusing the body (400 or 413), or 0.
    int refusal() const { return refusal_; }

  private:
    enum class State {
        size_first,
        size,
        space_before_extension,
        name_start,
        name,
        space_after_name,
        value_start,
        token_value,
        quoted_value,
        quoted_pair,
        value_end,
        space_after_value,
        size_lf,
        data,
        data_cr,
        data_lf,
        last_cr,
        last_lf,
        done
    };

    // Takes one framing byte; false when it is refused.
    bool take_framing_byte(char c);
    // Takes the hex digit `digit` of a chunk size; false when the size passes the limit.
    bool take_size_digit(int digit);

    uint64_t max_body_;
    size_t max_framing_;
    uint64_t received_ = 0;
    uint64_t chunk_left_ = 0;
    size_t framing_ = 0;
    State state_ = State::size_first;
    int refusal_ = 0;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_CHUNKED_BODY_HPP_
