#include "prover/server/memory_budget.hpp"

#include <iterator>
#include <utility>

namespace pelm::server {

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

MemoryBudget::Lease MemoryBudget::acquire(uint64_t bytes, Clock::time_point until) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (bytes > total_ || closed_) {
        return Lease();
    }
    const auto mine = waiting_.insert(waiting_.end(), next_ticket_++);
    const bool fits = changed_.wait_until(
        lock, until, [&] { return closed_ || (mine == waiting_.begin() && used_ + bytes <= total_); });
    const bool granted = fits && !closed_;
    waiting_.erase(mine);
    if (granted) {
        used_ += bytes;
    }
    // The next asker may fit now, or be first now that this one has left.
    changed_.notify_all();
    return granted ? Lease(this, bytes) : Lease();
}

void MemoryBudget::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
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
    return waiting_.size();
}

void MemoryBudget::give_back(uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    used_ -= bytes;
    changed_.notify_all();
}

}  // namespace pelm::server
