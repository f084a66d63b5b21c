#ifndef PROVER_CLIENT_REQUEST_WATCH_HPP_
#define PROVER_CLIENT_REQUEST_WATCH_HPP_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pelm {

/// Ends the request of one HTTP client that is still in flight when its deadline passes or when the watch
/// is stopped. The HTTP library bounds each wait for the socket but not a whole request, so a node that
/// answers one byte at a time could otherwise hold a request for ever; a thread of its own calls `abort`
/// (the library client's stop, which shuts the request's socket down) until the request has ended.
///
/// For one sender at a time: begin() and end() come in pairs from the sending thread, which keeps other
/// senders of the same client out meanwhile, so an abort never reaches another request. stop() may be
/// called from any thread. Neither copied nor moved.
class RequestWatch {
  public:
    /// Why the watch ended a request.
    enum class Verdict { kNone, kTimedOut, kStopped };

    /// Starts the watching thread. `abort` is called on that thread, possibly several times for one
    /// request; it must be safe to call while the request runs on another thread.
    explicit RequestWatch(std::function<void()> abort);

    /// Ends the watching thread. No request may be in flight.
    ~RequestWatch();

    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    /// Watches the request about to be sent, which must have ended by `deadline`. Returns false, and
    /// watches nothing, once the watch is stopped: the request must not be sent.
    bool begin(std::chrono::steady_clock::time_point deadline);

    /// The request has ended. Returns whether the watch aborted it and why.
    Verdict end();

    /// Aborts the request in flight, if any, and makes every later begin() refuse. Idempotent.
    void stop();

  private:
    void run();

    const std::function<void()> abort_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool in_flight_ = false;
    bool stopped_ = false;
    bool closing_ = false;
    Verdict verdict_ = Verdict::kNone;
    std::chrono::steady_clock::time_point deadline_;
    // Last, so that it starts after the state it reads.
    std::thread thread_;
};

}  // namespace pelm

#endif  // PROVER_CLIENT_REQUEST_WATCH_HPP_
