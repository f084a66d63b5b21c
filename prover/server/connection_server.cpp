#include "prover/server/connection_server.hpp"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "prover/server/connection_stream.hpp"
#include "prover/server/poll_until.hpp"

namespace pelm::server {

namespace {

using Clock = ConnectionStream::Clock;

Clock::duration duration_of(time_t seconds, time_t microseconds) {
    return std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds);
}

// The library's worker pool, which raises the stop signal before it waits for its workers. The library
// shuts its pool down when its accept loop has ended, so connections that are reading a request or idle
// then end at once, instead of holding the end of the listen until their callers give up.
class ConnectionPool final : public httplib::ThreadPool {
  public:
    ConnectionPool(size_t workers, int stop_fd, MemoryBudget& budget)
        : httplib::ThreadPool(workers), stop_fd_(stop_fd), budget_(budget) {}

    void shutdown() override {
        const uint64_t one = 1;
        // Cannot fail: the counter is far from its limit.
        [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
        budget_.close();
        httplib::ThreadPool::shutdown();
    }

  private:
    int stop_fd_;
    MemoryBudget& budget_;
};

// Shares from which on the memory a request freed is handed back to the system once it is answered.
constexpr uint64_t kReleaseAfterShare = uint64_t{1} << 20;

// The share of the memory budget that the request whose body the library reads as `body` needs.
uint64_t memory_for(const BodyFraming& body, uint64_t max_body) {
    switch (body.kind) {
        case BodyFraming::Kind::none:
            return 0;
        case BodyFraming::Kind::length:
            return body.length * kBodyMemoryFactor;
        case BodyFraming::Kind::chunked:
            break;
    }
    return max_body * kBodyMemoryFactor;
}

// Gets the share of the memory budget for the request `stream` has opened into `lease` (an empty one for a
// request that needs none), waiting for it within the request's deadline and for as long as the caller
// may still be there; whether it came. The time waited is not counted against the request's deadline.
bool admit(ConnectionStream& stream, MemoryBudget& budget, uint64_t max_body, MemoryBudget::Lease& lease) {
    const uint64_t bytes = memory_for(stream.body_to_read(), max_body);
    if (bytes == 0) {
        return true;
    }
    const Clock::time_point asked = Clock::now();
    MemoryBudget::Ticket ticket = budget.ask(bytes);
    // The caller is watched for the end of its sending side as long as that may mean it has gone; for a
    // reset or hang-up always.
    pollfd fds[2] = {{ticket.ready_fd(), POLLIN, 0}, {stream.socket(), POLLRDHUP, 0}};
    bool admitted = false;
    while (!ticket.refused()) {
        lease = ticket.take();
        if (lease) {
            admitted = true;
            break;
        }
        if (poll_until(fds, 2, stream.deadline()) <= 0) {
            break;
        }
        if (fds[1].revents != 0) {
            if (stream.caller_gone()) {
                break;
            }
            fds[1].events = 0;
        }
    }
    stream.extend_deadline(Clock::now() - asked);
    return admitted;
}

// The stream of the connection that the calling thread serves, for the handlers it calls.
thread_local ConnectionStream* served_stream = nullptr;

}  // namespace

ConnectionServer::ConnectionServer()
    : budget_(std::make_unique<MemoryBudget>(kMinMemoryBudget)),
      stop_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (stop_fd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot make the HTTP server's stop signal");
    }
    // Called at the start of every listen, before the first connection is accepted and after every
    // worker of an earlier listen has ended.
    new_task_queue = [this] {
        uint64_t raised = 0;
        // Lowers the signal of an earlier stop; nothing to read when there was none.
        [[maybe_unused]] const ssize_t lowered = ::read(stop_fd_, &raised, sizeof raised);
        budget_->open();
        return new ConnectionPool(limits_.workers, stop_fd_, *budget_);
    };
}

ConnectionServer::~ConnectionServer() {
    ::close(stop_fd_);
}

void ConnectionServer::set_limits(const ConnectionLimits& limits) {
    limits_ = limits;
    set_keep_alive_timeout(limits.keep_alive_timeout.count());
}

void ConnectionServer::set_memory_budget(uint64_t bytes) {
    budget_ = std::make_unique<MemoryBudget>(bytes);
}

bool ConnectionServer::listen_on(const std::string& host, int port) {
    if (!bind_to_port(host, port)) {
        return false;
    }
    // The library listens with a backlog of 5, so a burst of callers has its connections dropped and
    // retried a second later. Listening again on the bound socket only sets the backlog (capped by the
    // system's own maximum); were that refused, the library's backlog would stay and the service still run.
    [[maybe_unused]] const int raised = ::listen(svr_sock_, SOMAXCONN);
    return listen_after_bind();
}

bool ConnectionServer::drop_request_body() {
    return served_stream != nullptr && served_stream->skip_body();
}

bool ConnectionServer::process_and_close_socket(socket_t client) {
    ConnectionStream stream(client, stop_fd_, duration_of(read_timeout_sec_, read_timeout_usec_),
                            duration_of(write_timeout_sec_, write_timeout_usec_));
    served_stream = &stream;
    const Clock::duration idle = limits_.keep_alive_timeout;
    bool served = false;
    bool unread = false;
    for (size_t left = keep_alive_max_count_; left > 0 && stream.next_request(idle, limits_.request_deadline);
         --left) {
        if (!stream.open_request(limits_.max_request_body)) {
            break;
        }
        MemoryBudget::Lease lease;
        if (stream.refusal() == 0) {
            // A caller that has gone is refused too: one that only closed its sending side still reads the
            // answer, and for one that has left, sending it and draining what it sent end at once.
            if (!admit(stream, *budget_, limits_.max_request_body, lease)) {
                stream.refuse(503);
            } else if (lease) {
                stream.hold_body_to_pace(limits_.body_grace);
            }
        }
        bool connection_closed = false;
        if (stream.refusal() == 0) {
            // The last request the connection may make, and one whose body was dropped, is answered with
            // "Connection: close".
            served = process_request(stream, left == 1 || stream.body_dropped(), connection_closed, nullptr);
        }
        if (lease.bytes() >= kReleaseAfterShare) {
            lease = MemoryBudget::Lease();
            release_.request();
        }
        if (stream.refusal() != 0) {
            stream.send_refusal();
            served = false;
            unread = true;
            break;
        }
        // Where the library answered before the request's end, what follows is the rest of this request,
        // which must not be taken for the next one.
        if (!stream.request_read()) {
            unread = !stream.broken();
            break;
        }
        if (!served || connection_closed || stream.broken() || stream.body_dropped()) {
            break;
        }
    }
    if (unread) {
        stream.drain(limits_.refusal_linger);
    }
    served_stream = nullptr;
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    return served;
}

}  // namespace pelm::server
