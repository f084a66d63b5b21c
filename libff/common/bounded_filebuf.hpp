#ifndef LIBFF_COMMON_BOUNDED_FILEBUF_HPP_
#define LIBFF_COMMON_BOUNDED_FILEBUF_HPP_

#include <cstdint>
#include <ios>
#include <streambuf>
#include <string>
#include <vector>

#include "libff/common/file_error.hpp"

namespace libff {

/// The bytes of a file that comes from outside, read with a bound, for the stream readers of keys and
/// JSON texts: a directory, a device or pipe without end (/dev/zero), a file larger than the bound or
/// one whose reading fails part-way never makes a reader throw an I/O exception or read without end.
/// Every way the bytes can stop (end of file, the bound, a read error) looks like end of file to the
/// reader; check() then tells them apart. Seeking works where the file allows it (regular files), so a
/// reader can learn how many bytes are left; elsewhere it fails as on a pipe. Not copyable; one thread
/// at a time.
class bounded_filebuf : public std::streambuf {
  public:
    /// Opens `path` for reading, at most `max_bytes` of it. Throws file_error "cannot open <path>: ..." when
    /// the file cannot be opened or is a directory, and "cannot read <path>: more than <max_bytes> bytes"
    /// for a regular file that is larger.
    bounded_filebuf(const std::string& path, uint64_t max_bytes);
    ~bounded_filebuf() override;
    bounded_filebuf(const bounded_filebuf&) = delete;
    bounded_filebuf& operator=(const bounded_filebuf&) = delete;

    /// Throws file_error "cannot read <path>: <reason>" when reading so far met a read error or found more
    /// than max_bytes bytes; otherwise does nothing. Readers call it when they end, whether they failed
    /// (the bound or the error is then the better explanation) or not.
    void check() const;

  protected:
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

  private:
    // Reads into the buffer from the file's current offset; false at the end of the readable bytes.
    bool refill();

    std::string path_;
    uint64_t max_bytes_;
    int fd_;
    bool seekable_;
    // File offset just after the buffer's content.
    uint64_t offset_ = 0;
    int read_errno_ = 0;
    bool beyond_bound_ = false;
    std::vector<char> buffer_;
};

}  // namespace libff

#endif  // LIBFF_COMMON_BOUNDED_FILEBUF_HPP_
