#ifndef PROVER_SERVER_MEMORY_BUDGET_HPP_
#define PROVER_SERVER_MEMORY_BUDGET_HPP_

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

namespace pelm::server {

/// The memory that the requests in flight may hold at once, handed out in shares to requests in the order
/// they ask, so that a large request waiting for room is not passed over for ever by smaller ones behind
/// it. An asker waits for its share on a descriptor (Ticket::ready_fd), so that it can watch other
/// descriptors at the same time (its caller's connection, say) and give up at once. Thread-safe.
class MemoryBudget {
  public:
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

    /// A place in the line of askers, for a share of the bytes asked: the first in line gets its share as
    /// soon as it fits beside the leases held. The place is left when the share is taken, when take()
    /// finds the budget closed, or when the ticket is destroyed (the next in line may then fit). Used by one
    /// thread at a time; the budget meanwhile by any.
    class Ticket {
      public:
        Ticket() = default;
        ~Ticket();
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        /// A descriptor that polls readable once the share may be taken, or the budget has been closed:
        /// wait for it, then call take(). It stays readable until take() is called. -1 for a refused
        /// ticket.
        int ready_fd() const { return fd_; }
        /// The share, when this ticket is first in line and the share fits beside the leases held (the
        /// place in line is then left); an empty lease otherwise: wait on ready_fd and try again. Never
        /// waits.
        Lease take();
        /// Whether the share can never be had: it is larger than the whole budget, the budget was closed,
        /// or the ticket's descriptor could not be made. take() then gives an empty lease.
        bool refused() const { return refused_; }

      private:
        friend class MemoryBudget;

        void leave();

        MemoryBudget* budget_ = nullptr;
        std::list<int>::iterator place_;
        uint64_t bytes_ = 0;
        int fd_ = -1;
        bool in_line_ = false;
        bool refused_ = true;
    };

    explicit MemoryBudget(uint64_t bytes) : total_(bytes) {}
    /// Every lease must have been given back and every ticket destroyed.
    ~MemoryBudget() = default;
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    /// A place in line for a share of `bytes`, at the end of the line. A refused ticket when `bytes`
    /// exceed the whole budget, the budget is closed, or no descriptor is left to the process.
    Ticket ask(uint64_t bytes);

    /// Refuses every ticket, those in line and those asked later: their descriptors become readable and
    /// take() gives empty leases. Leases held stay valid.
    void close();
    /// Lets ask hand out tickets again after close().
    void open();

    uint64_t total() const { return total_; }
    /// Bytes of the leases held now.
    uint64_t in_use() const;
    /// Tickets in line now.
    size_t waiting() const;

  private:
    void give_back(uint64_t bytes);
    // Tells the first asker in line that its share may fit now. With the lock held.
    void wake_first() const;

    const uint64_t total_;
    mutable std::mutex mutex_;
    uint64_t used_ = 0;
    bool closed_ = false;
    // The askers in line, in the order they asked: the descriptor that wakes each.
    std::list<int> line_;
};

}  // namespace pelm::server

#endif  // PROVER_SERVER_MEMORY_BUDGET_HPP_
