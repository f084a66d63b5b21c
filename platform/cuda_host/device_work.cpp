#include "cuda_host/device_work.hpp"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cuda_host/block_pool.hpp"
#include "cuda_host/stream_order.hpp"

namespace cuda_host::detail {

namespace {

// Done once `queue` has run its first `count` operations.
struct Mark {
    QueueRef queue;
    std::uint64_t count;
};

struct Operation {
    std::uint64_t order;  // issue number over all queues
    std::vector<Mark> after;
    std::function<void()> run;
};

}  // namespace

class WorkQueue {
  public:
    WorkQueue(int device_, bool is_default_, std::uint64_t id_)
        : device(device_), is_default(is_default_), id(id_) {}

    const int device;
    const bool is_default;
    const std::uint64_t id;  // creation number: the order in which candidates are offered to the shuffle
    std::uint64_t issued = 0;
    std::uint64_t done = 0;
    std::deque<Operation> pending;  // operations done + 1, done + 2, ...
    bool retired = false;
    bool has_worker = false;       // a worker thread serves the queue
    std::condition_variable wake;  // where that worker sleeps
};

namespace {

bool reached(const Mark& mark) {
    return mark.queue->done >= mark.count;
}

bool reached_all(const std::vector<Mark>& marks) {
    return std::all_of(marks.begin(), marks.end(), reached);
}

// Whether the queue's next operation may run.
bool ready(const WorkQueue& q) {
    return !q.pending.empty() && reached_all(q.pending.front().after);
}

// A host thread waiting in the concurrent order until its marks are reached.
struct Waiter {
    const std::vector<Mark>* marks;
    std::condition_variable released;
    bool done = false;
};

struct Scheduler {
    std::mutex mutex;      // the fields below
    std::mutex run_mutex;  // held by the one host thread that runs work in the issue or shuffled order
    std::vector<QueueRef> queues;  // in creation order: every queue of a live stream or with queued work
    std::array<QueueRef, kMaxDevices> defaults;
    std::uint64_t next_order = 0;
    std::uint64_t next_id = 0;
    StreamOrder order = StreamOrder::Concurrent;
    std::mt19937_64 random;
    std::vector<Waiter*> waiters;
    int running = 0;                // operations being run by workers
    bool fork_pending = false;      // workers start no operation while set
    std::condition_variable quiet;  // running dropped to zero

    Scheduler() { configure_from_environment(); }

    void configure_from_environment() {
        const char* text = std::getenv("PELM_HOST_STREAM_ORDER");
        if (text == nullptr || std::strcmp(text, "concurrent") == 0) {
            return;
        }
        if (std::strcmp(text, "issue") == 0) {
            order = StreamOrder::Issue;
            return;
        }
        std::uint64_t seed = 1;
        const char* const shuffle = "shuffle";
        const std::size_t length = std::strlen(shuffle);
        bool valid = std::strncmp(text, shuffle, length) == 0;
        if (valid && text[length] == ':') {
            char* end = nullptr;
            errno = 0;
            seed = std::strtoull(text + length + 1, &end, 10);
            valid = errno == 0 && end != text + length + 1 && *end == '\0' && text[length + 1] != '-';
        } else if (valid) {
            valid = text[length] == '\0';
        }
        if (!valid) {
            std::fprintf(stderr,
                         "cuda_host: PELM_HOST_STREAM_ORDER must be concurrent, issue, shuffle or "
                         "shuffle:<seed>, not '%s'\n",
                         text);
            std::abort();
        }
        order = StreamOrder::Shuffled;
        random.seed(seed);
    }

    QueueRef add_queue(int device, bool is_default) {
        QueueRef q = std::make_shared<WorkQueue>(device, is_default, next_id++);
        queues.push_back(q);
        return q;
    }

    // Marks for everything queued so far to the queues of `device` (or of every device for -1).
    std::vector<Mark> everything_queued(int device) const {
        std::vector<Mark> marks;
        for (const QueueRef& q : queues) {
            if ((device < 0 || q->device == device) && q->issued > q->done) {
                marks.push_back(Mark{q, q->issued});
            }
        }
        return marks;
    }

    std::vector<Mark> marks_of_wait(const QueueRef& queue) const {
        if (queue->is_default) {
            return everything_queued(queue->device);
        }
        return {Mark{queue, queue->issued}};
    }

    // A retired queue without work leaves the list; its worker, if any, ends.
    void forget_finished_queues() {
        const auto finished = [](const QueueRef& q) { return q->retired && q->pending.empty(); };
        for (const QueueRef& q : queues) {
            if (finished(q)) {
                q->wake.notify_one();
            }
        }
        queues.erase(std::remove_if(queues.begin(), queues.end(), finished), queues.end());
    }

    // ---- the concurrent order: every queue served by a worker thread of its own ----

    void start_worker(const QueueRef& q) {
        if (!q->has_worker) {
            q->has_worker = true;
            std::thread([this, q] { serve(q); }).detach();
        }
    }

    // After a queue has run an operation: wakes the workers whose next operation it made ready and the
    // host threads whose marks are all reached.
    void progress() {
        for (const QueueRef& q : queues) {
            if (q->has_worker && ready(*q)) {
                q->wake.notify_one();
            }
        }
        for (auto it = waiters.begin(); it != waiters.end();) {
            if (reached_all(*(*it)->marks)) {
                (*it)->done = true;
                (*it)->released.notify_one();
                it = waiters.erase(it);
            } else {
                ++it;
            }
        }
    }

    void serve(const QueueRef& q) {
        std::unique_lock<std::mutex> lock(mutex);
        while (!(q->retired && q->pending.empty())) {
            if (order != StreamOrder::Concurrent || fork_pending || !ready(*q)) {
                q->wake.wait(lock);
                continue;
            }
            std::function<void()> op = std::move(q->pending.front().run);
            q->pending.pop_front();
            ++running;
            lock.unlock();
            op();
            op = nullptr;
            lock.lock();
            --running;
            ++q->done;
            progress();
            if (running == 0) {
                quiet.notify_all();
            }
        }
        q->has_worker = false;
        forget_finished_queues();
    }

    // Returns when the marks are reached. Caller holds the lock.
    void wait_concurrently(std::unique_lock<std::mutex>& lock, const std::vector<Mark>& marks) {
        // A fork's child, or a change of order, may have left queued work without a worker.
        for (const QueueRef& q : queues) {
            if (!q->pending.empty()) {
                start_worker(q);
            }
        }
        if (reached_all(marks)) {
            return;
        }
        Waiter waiter{&marks, {}, false};
        waiters.push_back(&waiter);
        waiter.released.wait(lock, [&waiter] { return waiter.done; });
    }

    // ---- the issue and shuffled orders: work runs on the host thread that waits ----

    // The queue whose next operation runs next in issue order: the one queued first. Its edges all point to
    // operations queued before it, so it is always ready.
    WorkQueue* first_issued() const {
        WorkQueue* first = nullptr;
        for (const QueueRef& q : queues) {
            if (!q->pending.empty() &&
                (first == nullptr || q->pending.front().order < first->pending.front().order)) {
                first = q.get();
            }
        }
        return first;
    }

    // How many operations of each queue the marks need, with everything those operations wait for. The
    // marks keep their queues alive while the wait runs.
    std::unordered_map<WorkQueue*, Mark> needed_by(const std::vector<Mark>& marks) const {
        std::unordered_map<WorkQueue*, Mark> needed;
        std::unordered_map<WorkQueue*, std::uint64_t> scanned;
        std::vector<WorkQueue*> grown;
        const auto need = [&](const Mark& m) {
            Mark& n = needed.emplace(m.queue.get(), Mark{m.queue, 0}).first->second;
            if (m.count > n.count) {
                n.count = m.count;
                grown.push_back(m.queue.get());
            }
        };
        for (const Mark& m : marks) {
            if (!reached(m)) {
                need(m);
            }
        }
        while (!grown.empty()) {
            WorkQueue* q = grown.back();
            grown.pop_back();
            std::uint64_t& from = scanned[q];
            from = std::max(from, q->done);
            for (; from < needed.at(q).count; ++from) {
                for (const Mark& m : q->pending[std::size_t(from - q->done)].after) {
                    if (!reached(m)) {
                        need(m);
                    }
                }
            }
        }
        return needed;
    }

    // A queue among those still short of what is needed whose next operation is ready, chosen at random.
    WorkQueue* shuffled_pick(const std::unordered_map<WorkQueue*, Mark>& needed) {
        std::vector<WorkQueue*> candidates;
        for (const QueueRef& q : queues) {
            const auto it = needed.find(q.get());
            if (it != needed.end() && !reached(it->second) && ready(*q)) {
                candidates.push_back(q.get());
            }
        }
        if (candidates.empty()) {
            return nullptr;
        }
        return candidates[std::size_t(random() % candidates.size())];
    }

    // Runs work until the marks are reached. In issue order that is all queued work, including what other
    // threads queue meanwhile.
    void run_until(const std::vector<Mark>& marks) {
        const std::lock_guard<std::mutex> running_here(run_mutex);
        std::unique_lock<std::mutex> lock(mutex);
        const bool shuffled = order == StreamOrder::Shuffled;
        const std::unordered_map<WorkQueue*, Mark> needed =
            shuffled ? needed_by(marks) : std::unordered_map<WorkQueue*, Mark>{};
        for (;;) {
            WorkQueue* q = shuffled ? shuffled_pick(needed) : first_issued();
            if (q == nullptr) {
                if (shuffled && !reached_all(marks)) {
                    std::fputs("cuda_host: queued device work waits for itself\n", stderr);
                    std::abort();
                }
                return;
            }
            std::function<void()> op = std::move(q->pending.front().run);
            q->pending.pop_front();
            lock.unlock();
            op();
            op = nullptr;
            lock.lock();
            ++q->done;
            forget_finished_queues();
        }
    }

    // Returns when the marks are reached: concurrently, by waiting for the workers; otherwise by running the
    // work on this thread.
    void wait(const std::vector<Mark>& marks) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (order == StreamOrder::Concurrent) {
                wait_concurrently(lock, marks);
                return;
            }
        }
        run_until(marks);
    }
};

Scheduler& scheduler();

// Fork handlers: the child of a fork has only the forking thread, so no worker may be inside an operation
// or hold a lock when the fork happens, and the child starts workers of its own.
void before_fork() {
    Scheduler& s = scheduler();
    s.run_mutex.lock();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.fork_pending = true;
    s.quiet.wait(lock, [&s] { return s.running == 0; });
    lock.release();
    block_pool_before_fork();
}

void after_fork_in_parent() {
    Scheduler& s = scheduler();
    block_pool_after_fork_in_parent();
    s.fork_pending = false;
    for (const QueueRef& q : s.queues) {
        q->wake.notify_one();
    }
    s.mutex.unlock();
    s.run_mutex.unlock();
}

void after_fork_in_child() {
    Scheduler& s = scheduler();
    block_pool_after_fork_in_child();
    s.fork_pending = false;
    s.waiters.clear();
    for (const QueueRef& q : s.queues) {
        q->has_worker = false;
    }
    s.mutex.unlock();
    s.run_mutex.unlock();
}

// Never destroyed: threads may still queue and wait while the process exits.
Scheduler& scheduler() {
    static Scheduler* const s = [] {
        Scheduler* created = new Scheduler;
        pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child);
        return created;
    }();
    return *s;
}

}  // namespace

QueueRef new_stream_queue(int device) {
    Scheduler& s = scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.add_queue(device, false);
}

QueueRef default_stream_queue(int device) {
    Scheduler& s = scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    QueueRef& q = s.defaults[std::size_t(device)];
    if (!q) {
        q = s.add_queue(device, true);
    }
    return q;
}

void retire_queue(const QueueRef& queue) {
    Scheduler& s = scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    queue->retired = true;
    s.forget_finished_queues();
}

void enqueue(const QueueRef& queue, std::function<void()> op) {
    Scheduler& s = scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    Operation o{s.next_order++, {}, std::move(op)};
    if (queue->is_default) {
        for (Mark& m : s.everything_queued(queue->device)) {
            if (m.queue != queue) {
                o.after.push_back(std::move(m));
            }
        }
    } else if (const QueueRef& d = s.defaults[std::size_t(queue->device)]; d && d->issued > d->done) {
        o.after.push_back(Mark{d, d->issued});
    }
    queue->pending.push_back(std::move(o));
    ++queue->issued;
    if (s.order == StreamOrder::Concurrent) {
        s.start_worker(queue);
        if (ready(*queue)) {
            queue->wake.notify_one();
        }
    }
}

void wait_for_queue(const QueueRef& queue) {
    Scheduler& s = scheduler();
    std::vector<Mark> marks;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        marks = s.marks_of_wait(queue);
    }
    s.wait(marks);
}

void wait_for_all() {
    Scheduler& s = scheduler();
    std::vector<Mark> marks;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        marks = s.everything_queued(-1);
    }
    s.wait(marks);
}

}  // namespace cuda_host::detail

namespace cuda_host {

void set_stream_order(StreamOrder order, std::uint64_t seed) {
    detail::wait_for_all();
    detail::Scheduler& s = detail::scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.order = order;
    s.random.seed(seed);
    for (const detail::QueueRef& q : s.queues) {
        q->wake.notify_one();
    }
}

StreamOrder stream_order() {
    detail::Scheduler& s = detail::scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.order;
}

}  // namespace cuda_host
