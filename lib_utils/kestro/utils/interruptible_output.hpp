#pragma once

#include <cstddef>
#include <streambuf>

namespace kestro::utils {

// An output stream buffer that passes every byte on to `target` and checks for the stop
// (interrupt_point) each time another `check_every` bytes have gone through, so that a long write ends
// soon after the stop with InterruptError. An ostream on it must have badbit among its exceptions for
// the InterruptError to leave the stream's operations: otherwise the stream only turns bad. Output is
// unbuffered here (target buffers); `target` must outlive it. Not thread-safe.
class InterruptibleOutput final : public std::streambuf {
  public:
    InterruptibleOutput(std::streambuf& target, size_t check_every);

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

  private:
    // Counts `count` bytes about to be written, checking for the stop at every `check_every_` bytes.
    void pass(size_t count);

    std::streambuf& target_;
    size_t check_every_;
    size_t since_check_ = 0;
};

}  // namespace kestro::utils
