#ifndef PROVER_SERVER_MEMORY_BUDGET_HPP_
#define PROVER_SERVER_MEMORY_BUDGET_HPP_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

namespace pelm::server {

/// The memory that the requests in flight may hold at once, handed out in shares to requests in the order
/// they ask, so that a large request waiting for room is not passed over for ever by smaller ones behind
/// it. Thread-safe.
class MemoryBudget {
  public:
    using Clock = std::chrono::steady_clock;

    /// A share of the budget, given back when the lease is destroyed (or moved from and destroyed).
    class Lease {
      public:
        Lease() = default;
        ~Lease();
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        /// Whether the lease holds a share (a request that needs none holds an empty one).
        explicit operator bool() const { return budget_ != nullptr; }
        /// The bytes of the share.
        uint64_t bytes() const { return bytes_; }

      private:
        friend class MemoryBudget;
        Lease(MemoryBudget* budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {}

        MemoryBudget* budget_ = nullptr;
        uint64_t bytes_ = 0;
    };

    explicit MemoryBudget(uint64_t bytes) : total_(bytes) {}
    /// Every lease must have been given back.
    ~MemoryBudget() = default;
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    /// A lease of `bytes`, once they fit beside the leases held and every earlier asker has had its own;
    /// waits for that until `until` or until close(). An empty lease when the wait ended without one (also
    /// at once when `bytes` exceed the whole budget, or the budget is closed).
    Lease acquire(uint64_t bytes, Clock::time_point until);

    /// Ends every wait of acquire, now and later, with an empty lease; leases held stay valid.
    void close();
    /// Lets acquire hand out leases again after close().
    void open();

    uint64_t total() const { return total_; }
    /// Bytes of the leases held now.
    uint64_t in_use() const;
    /// Askers waiting now.
    size_t waiting() const;

  private:
    void give_back(uint64_t bytes);

    const uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t used_ = 0;
    bool closed_ = false;
    // The askers still waiting, in the order they asked; the first one is served first.
    std::list<uint64_t> waiting_;
    uint64_t next_ticket_ = 0;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_MEMORY_BUDGET_HPP_
