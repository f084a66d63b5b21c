/*
 * Forwards stream output to another buffer while counting bytes, and calls interrupt_point each
 * time the count reaches check_every, so a long write can be stopped.
 */
#include "kestro/utils/interruptible_output.hpp"

#include "kestro/utils/interrupt.hpp"

namespace kestro::utils {

InterruptibleOutput::InterruptibleOutput(std::streambuf& target, size_t check_every)
    : target_(target), check_every_(check_every) {}

void InterruptibleOutput::pass(size_t count) {
    since_check_ += count;
    if (since_check_ >= check_every_) {
        // Reset to zero, not to the remainder: with check_every 4096, writes of 3000 and 2000
        // bytes check only once, at the second write and before its bytes go out.
        since_check_ = 0;
        interrupt_point();
    }
}

InterruptibleOutput::int_type InterruptibleOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    pass(1);
    return target_.sputc(traits_type::to_char_type(c));
}

std::streamsize InterruptibleOutput::xsputn(const char* data, std::streamsize count) {
    pass(static_cast<size_t>(count));
    return target_.sputn(data, count);
}

int InterruptibleOutput::sync() {
    return target_.pubsync();
}

}  // namespace kestro::utils
