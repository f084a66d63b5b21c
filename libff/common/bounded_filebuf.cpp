/*
 * Reads a file through a 256 KiB buffer and never delivers more than max_bytes bytes. The
 * constructor rejects directories and oversized regular files before any read. refill fills the
 * buffer and records a read error or a passed bound in fields instead of throwing, and underflow
 * turns every stop into end of file for the stream. check, called by the reader afterwards, turns
 * those fields into a file_error. Seeks work only on regular files; they reposition the descriptor
 * and drop the buffered bytes.
 */
#include "libff/common/bounded_filebuf.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace libff {

namespace {

constexpr size_t kBufferBytes = size_t{1} << 18;

std::string more_than(uint64_t max_bytes) {
    return "more than " + std::to_string(max_bytes) + " bytes";
}

// Retries reads that a signal interrupted; any other result, including 0 at end of file, is
// returned as it is.
ssize_t read_retrying(int fd, char* data, size_t size) {
    ssize_t n = 0;
    do {
        n = ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

bounded_filebuf::bounded_filebuf(const std::string& path, uint64_t max_bytes)
    : path_(path), max_bytes_(max_bytes), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), seekable_(false) {
    if (fd_ < 0) {
        throw file_error("cannot open", path, std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        // errno is saved here because close may overwrite it.
        const int error = errno;
        ::close(fd_);
        throw file_error("cannot open", path, std::strerror(error));
    }
    // Opening a directory succeeds; only its first read would fail, and with a less telling reason.
    if (S_ISDIR(status.st_mode)) {
        ::close(fd_);
        throw file_error("cannot open", path, std::strerror(EISDIR));
    }
    seekable_ = S_ISREG(status.st_mode);
    if (seekable_ && static_cast<uint64_t>(status.st_size) > max_bytes_) {
        ::close(fd_);
        throw file_error("cannot read", path, more_than(max_bytes_));
    }
    buffer_.resize(kBufferBytes);
    // An empty get area makes the first underflow call refill.
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

bounded_filebuf::~bounded_filebuf() {
    ::close(fd_);
}

void bounded_filebuf::check() const {
    if (read_errno_ != 0) {
        throw file_error("cannot read", path_, std::strerror(read_errno_));
    }
    if (beyond_bound_) {
        throw file_error("cannot read", path_, more_than(max_bytes_));
    }
}

bool bounded_filebuf::refill() {
    if (read_errno_ != 0 || beyond_bound_) {
        return false;
    }
    // Example: with max_bytes 100, the first refill reads at most 100 bytes. Once offset_ reaches
    // 100 the probe decides: a byte found there sets beyond_bound_, and that byte is consumed but
    // not counted.
    if (offset_ >= max_bytes_) {
        // One byte more tells a file of exactly max_bytes from a longer one.
        char probe = 0;
        const ssize_t n = read_retrying(fd_, &probe, 1);
        if (n < 0) {
            read_errno_ = errno;
        }
        beyond_bound_ = n > 0;
        return false;
    }
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), max_bytes_ - offset_));
    const ssize_t n = read_retrying(fd_, buffer_.data(), wanted);
    if (n < 0) {
        read_errno_ = errno;
        return false;
    }
    offset_ += static_cast<uint64_t>(n);
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return n > 0;
}

bounded_filebuf::int_type bounded_filebuf::underflow() {
    if (gptr() == egptr() && !refill()) {
        return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

bounded_filebuf::pos_type bounded_filebuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                   std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if (!seekable_ || (which & std::ios_base::in) == 0) {
        return failed;
    }
    // The position the reader stands at is the bytes fetched minus those still unread; for
    // example, 4096 fetched with 3096 unread gives 1000.
    const off_type here = static_cast<off_type>(offset_) - (egptr() - gptr());
    // A pure position query keeps the buffer.
    if (dir == std::ios_base::cur && off == 0) {
        return pos_type(here);
    }
    off_type target = off;
    if (dir == std::ios_base::cur) {
        target += here;
    } else if (dir == std::ios_base::end) {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) {
            return failed;
        }
        target += status.st_size;
    }
    if (target < 0 || ::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) {
        return failed;
    }
    offset_ = static_cast<uint64_t>(target);
    // The buffered bytes belong to the old position, so they are dropped; the next underflow reads
    // from the target.
    setg(buffer_.data(), buffer_.data(), buffer_.data());
    return pos_type(target);
}

bounded_filebuf::pos_type bounded_filebuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace libff
