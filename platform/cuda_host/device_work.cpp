#include "cuda_host/device_work.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cuda_host/stream_order.hpp"

namespace cuda_host::detail {

namespace {

constexpr int kMaxDevices = 64;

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
};

namespace {

bool reached(const Mark& mark) {
    return mark.queue->done >= mark.count;
}

struct Scheduler {
    std::mutex mutex;              // the fields below
    std::mutex run_mutex;          // held by the one thread that runs work
    std::vector<QueueRef> queues;  // in creation order: every queue of a live stream or with queued work
    std::array<QueueRef, kMaxDevices> defaults;
    std::uint64_t next_order = 0;
    std::uint64_t next_id = 0;
    StreamOrder order = StreamOrder::Issue;
    std::mt19937_64 random;

    Scheduler() { configure_from_environment(); }

    void configure_from_environment() {
        const char* text = std::getenv("PELM_HOST_STREAM_ORDER");
        if (text == nullptr || std::strcmp(text, "issue") == 0) {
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
                         "cuda_host: PELM_HOST_STREAM_ORDER must be issue, shuffle or shuffle:<seed>, not "
                         "'%s'\n",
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
        std::vector<WorkQueue*> ready;
        for (const QueueRef& q : queues) {
            const auto it = needed.find(q.get());
            if (it == needed.end() || reached(it->second)) {
                continue;
            }
            const std::vector<Mark>& after = q->pending.front().after;
            if (std::all_of(after.begin(), after.end(), reached)) {
                ready.push_back(q.get());
            }
        }
        if (ready.empty()) {
            return nullptr;
        }
        return ready[std::size_t(random() % ready.size())];
    }

    void forget_finished_queues() {
        queues.erase(std::remove_if(queues.begin(), queues.end(),
                                    [](const QueueRef& q) { return q->retired && q->pending.empty(); }),
                     queues.end());
    }

    // Runs work until the marks are reached. In issue order that is all queued work, including what other
    // threads queue meanwhile.
    void run_until(const std::vector<Mark>& marks) {
        const std::lock_guard<std::mutex> running(run_mutex);
        std::unique_lock<std::mutex> lock(mutex);
        const bool shuffled = order == StreamOrder::Shuffled;
        const std::unordered_map<WorkQueue*, Mark> needed =
            shuffled ? needed_by(marks) : std::unordered_map<WorkQueue*, Mark>{};
        for (;;) {
            WorkQueue* q = shuffled ? shuffled_pick(needed) : first_issued();
            if (q == nullptr) {
                if (shuffled && !std::all_of(marks.begin(), marks.end(), reached)) {
                    std::fputs("cuda_host: queued device work waits for itself\n", stderr);
                    std::abort();
                }
                return;
            }
            std::function<void()> op = std::move(q->pending.front().run);
            q->pending.pop_front();
            lock.unlock();
            op();
            lock.lock();
            ++q->done;
            forget_finished_queues();
        }
    }
};

// Never destroyed: threads may still queue and wait while the process exits.
Scheduler& scheduler() {
    static Scheduler* const s = new Scheduler;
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
}

void wait_for_queue(const QueueRef& queue) {
    Scheduler& s = scheduler();
    std::vector<Mark> marks;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        marks = s.marks_of_wait(queue);
    }
    s.run_until(marks);
}

void wait_for_all() {
    Scheduler& s = scheduler();
    std::vector<Mark> marks;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        marks = s.everything_queued(-1);
    }
    s.run_until(marks);
}

}  // namespace cuda_host::detail

namespace cuda_host {

void set_stream_order(StreamOrder order, std::uint64_t seed) {
    detail::Scheduler& s = detail::scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.order = order;
    s.random.seed(seed);
}

StreamOrder stream_order() {
    detail::Scheduler& s = detail::scheduler();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.order;
}

}  // namespace cuda_host
