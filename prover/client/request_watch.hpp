#ifndef PROVER_CLIENT_REQUEST_WATCH_HPP_
#define PROVER_CLIENT_REQUEST_WATCH_HPP_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace pelm {

/// Ends the HTTP requests still in flight when their deadlines pass or when the watch is stopped. The HTTP
/// library bounds each wait for the socket but not a whole request, so a node that answers one byte at a
/// time could otherwise hold a request for ever; one thread of the watch calls each late request's
/// `abort` (its HTTP client's stop, which shuts the request's socket down) until the request has ended.
///
/// Thread-safe: any number of requests may be watched at once, each from its own sending thread through
/// begin() and end(); stop() may be called from any thread. Neither copied nor moved.
class RequestWatch {
  public:
    /// Why the watch ended a request.
    enum class Verdict { kNone, kTimedOut, kStopped };
    /// One watched request, from begin() to end().
    using Ticket = std::uint64_t;

    /// Starts the watching thread.
    RequestWatch();

    /// Ends the watching thread. No request may be watched.
    ~RequestWatch();

    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    /// Watches the request about to be sent, which must have ended by `deadline`: from then on, or from
    /// stop() on, `abort` is called on the watch's thread, possibly several times, until end(). `abort`
    /// must be safe to call while the request runs on another thread; it is never called after end() has
    /// returned. Returns no ticket, and watches nothing, once the watch is stopped: the request must not
    /// be sent.
    std::optional<Ticket> begin(std::chrono::steady_clock::time_point deadline, std::function<void()> abort);

    /// The request of `ticket` has ended. Returns whether the watch aborted it and why.
    Verdict end(Ticket ticket);

    /// Aborts every request in flight and makes every later begin() refuse. Idempotent.
    void stop();

  private:
    struct Watched {
        std::chrono::steady_clock::time_point deadline;
        std::function<void()> abort;
        Verdict verdict = Verdict::kNone;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Ticket, Watched> watched_;
    Ticket next_ticket_ = 0;
    bool stopped_ = false;
    bool closing_ = false;
    // Last, so that it starts after the state it reads.
    std::thread thread_;
};

}  // namespace pelm

#endif  // PROVER_CLIENT_REQUEST_WATCH_HPP_
