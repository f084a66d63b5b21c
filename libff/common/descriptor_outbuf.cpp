/*
 * Buffers output in 256 KiB and hands it to the descriptor through write_all, which loops until
 * every byte is written or throws file_error. overflow, sync and large xsputn calls all go through
 * finish, which empties the buffer before writing it out.
 */
#include "libff/common/descriptor_outbuf.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace libff {

namespace {

constexpr size_t kBufferBytes = size_t{1} << 18;

}  // namespace

descriptor_outbuf::descriptor_outbuf(int fd, std::string path)
    : fd_(fd), path_(std::move(path)), buffer_(kBufferBytes) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

void descriptor_outbuf::write_all(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of nothing without an error would repeat for ever; the system gives no reason for it.
            throw file_error("cannot write", path_, n < 0 ? std::strerror(errno) : "nothing was written");
        }
        // A short write advances past the bytes taken and loops for the rest.
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void descriptor_outbuf::finish() {
    const size_t pending = static_cast<size_t>(pptr() - pbase());
    // Emptied first: after a failure the bytes are not offered again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    write_all(buffer_.data(), pending);
}

descriptor_outbuf::int_type descriptor_outbuf::overflow(int_type c) {
    finish();
    // After finish the buffer is empty, so one character always fits. An eof argument only
    // flushes, and not_eof reports success.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize descriptor_outbuf::xsputn(const char* data, std::streamsize count) {
    const size_t size = static_cast<size_t>(count);
    if (size <= static_cast<size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, size);
        pbump(static_cast<int>(size));
        return count;
    }
    finish();
    // Example: with 100 bytes pending and 300000 bytes to put, the 100 are written first. The
    // 300000 then go straight to the descriptor, since they are no smaller than the buffer.
    if (size < buffer_.size()) {
        std::memcpy(pptr(), data, size);
        pbump(static_cast<int>(size));
    } else {
        write_all(data, size);
    }
    return count;
}

int descriptor_outbuf::sync() {
    finish();
    return 0;
}

}  // namespace libff
