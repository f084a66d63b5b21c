/*
 * Hands out shares of a fixed budget first come, first served. ask appends the ticket's eventfd to
 * line_ and raises it. take grants a share only to the front ticket whose bytes fit beside used_.
 * Each give_back, each grant and each departure of the front raises the new front's descriptor,
 * and close raises all of them. used_, closed_ and line_ are touched only under mutex_, and moves
 * leave the source empty, so each share is given back and each descriptor closed once.
 */
#include "prover/server/memory_budget.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

namespace pelm::server {

namespace {

void raise_event(int fd) {
    const uint64_t one = 1;
    // Cannot fail: the counter is far from its limit, and a raised one stays raised.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

// Reading an eventfd empties its counter, so the descriptor stops polling readable; being
// nonblocking, the read returns at once when the counter is already zero.
void lower_event(int fd) {
    uint64_t count = 0;
    // Nothing to read when it was not raised.
    [[maybe_unused]] const ssize_t read = ::read(fd, &count, sizeof count);
}

}  // namespace

MemoryBudget::Lease::~Lease() {
    if (budget_ != nullptr) {
        budget_->give_back(bytes_);
    }
}

MemoryBudget::Lease::Lease(Lease&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Lease& MemoryBudget::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        if (budget_ != nullptr) {
            budget_->give_back(bytes_);
        }
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

// The ticket leaves the line before its descriptor is closed, so no wake can raise a descriptor
// that was closed and perhaps reused.
MemoryBudget::Ticket::~Ticket() {
    leave();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// line_ holds descriptors, not tickets, so place_ stays valid for the new owner; other ends out of
// line, without a descriptor and refused, so its destructor does nothing.
MemoryBudget::Ticket::Ticket(Ticket&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)),
      place_(other.place_),
      bytes_(other.bytes_),
      fd_(std::exchange(other.fd_, -1)),
      in_line_(std::exchange(other.in_line_, false)),
      refused_(std::exchange(other.refused_, true)) {}

MemoryBudget::Ticket& MemoryBudget::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        leave();
        if (fd_ >= 0) {
            ::close(fd_);
        }
        budget_ = std::exchange(other.budget_, nullptr);
        place_ = other.place_;
        bytes_ = other.bytes_;
        fd_ = std::exchange(other.fd_, -1);
        in_line_ = std::exchange(other.in_line_, false);
        refused_ = std::exchange(other.refused_, true);
    }
    return *this;
}

// For example, with total_ 100 and used_ 70, a first ticket of 40 waits until give_back brings
// used_ to 60, and a ticket of 20 behind it waits too, keeping the order.
MemoryBudget::Lease MemoryBudget::Ticket::take() {
    if (!in_line_) {
        return Lease();
    }
    // Lowered before the look: a change after it raises the descriptor again.
    lower_event(fd_);
    std::lock_guard<std::mutex> lock(budget_->mutex_);
    // On a closed budget the ticket is dropped from the line and marked refused, which tells the
    // caller to stop waiting.
    if (budget_->closed_) {
        budget_->line_.erase(place_);
        in_line_ = false;
        refused_ = true;
        return Lease();
    }
    if (place_ != budget_->line_.begin() || budget_->used_ + bytes_ > budget_->total_) {
        return Lease();
    }
    budget_->used_ += bytes_;
    budget_->line_.erase(place_);
    in_line_ = false;
    // The next in line may fit beside this share too.
    budget_->wake_first();
    return Lease(budget_, bytes_);
}

// Only the departure of the first in line can let another share fit, so only then is the new first
// woken.
void MemoryBudget::Ticket::leave() {
    if (!in_line_) {
        return;
    }
    std::lock_guard<std::mutex> lock(budget_->mutex_);
    const bool first = place_ == budget_->line_.begin();
    budget_->line_.erase(place_);
    in_line_ = false;
    if (first) {
        budget_->wake_first();
    }
}

MemoryBudget::Ticket MemoryBudget::ask(uint64_t bytes) {
    Ticket ticket;
    std::lock_guard<std::mutex> lock(mutex_);
    // A share over total_ could never fit, even with nothing in use.
    if (bytes > total_ || closed_) {
        return ticket;
    }
    ticket.fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (ticket.fd_ < 0) {
        return ticket;
    }
    ticket.budget_ = this;
    ticket.bytes_ = bytes;
    ticket.place_ = line_.insert(line_.end(), ticket.fd_);
    ticket.in_line_ = true;
    ticket.refused_ = false;
    // Raised at once so the caller's first wait ends straight away and take can try for room
    // already free.
    raise_event(ticket.fd_);
    return ticket;
}

void MemoryBudget::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    for (const int fd : line_) {
        raise_event(fd);
    }
}

void MemoryBudget::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = false;
}

uint64_t MemoryBudget::in_use() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return used_;
}

size_t MemoryBudget::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return line_.size();
}

void MemoryBudget::give_back(uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    used_ -= bytes;
    wake_first();
}

// Only the first is woken, since take grants no other place in line.
void MemoryBudget::wake_first() const {
    if (!line_.empty()) {
        raise_event(line_.front());
    }
}

}  // namespace pelm::server
