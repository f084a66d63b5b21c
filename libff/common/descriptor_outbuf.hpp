#ifndef LIBFF_COMMON_DESCRIPTOR_OUTBUF_HPP_
#define LIBFF_COMMON_DESCRIPTOR_OUTBUF_HPP_

#include <streambuf>
#include <string>
#include <vector>

#include "libff/common/file_error.hpp"

namespace libff {

/// The bytes of a file written through a descriptor that its caller opened and keeps (for instance the one
/// that holds the file's lock), buffered. A write the system refuses throws file_error "cannot write
/// <path>: <reason>" with the system's text ("No space left on device", "File too large") from the
/// operation that met it; an ostream on this buffer passes that exception on when badbit is among its
/// exceptions, and otherwise only turns bad. finish() writes out what is still buffered; the destructor
/// drops it, so a write that failed part-way writes nothing more. Writes go at the descriptor's file
/// offset. Not copyable; one thread at a time.
class descriptor_outbuf : public std::streambuf {
  public:
    /// `path` names the file in messages only.
    descriptor_outbuf(int fd, std::string path);
    descriptor_outbuf(const descriptor_outbuf&) = delete;
    descriptor_outbuf& operator=(const descriptor_outbuf&) = delete;

    /// Writes out the buffered bytes. Throws file_error as above.
    void finish();

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

  private:
    // Writes `size` bytes whole, retrying after signals and short writes.
    void write_all(const char* data, size_t size);

    int fd_;
    std::string path_;
    std::vector<char> buffer_;
};

}  // namespace libff

#endif  // LIBFF_COMMON_DESCRIPTOR_OUTBUF_HPP_
