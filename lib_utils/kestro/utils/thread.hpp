#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestro::utils {

// Registered thread names, guarded by thread_mutex.
extern std::unordered_map<std::thread::id, std::string> thread_names;
extern std::mutex thread_mutex;

// Sets (or replaces) the name of `t`'s thread. Thread-safe.
void register_thread(std::thread& t, const std::string& name);

// The registered name of the calling thread, or its id in decimal when it has none. Thread-safe.
std::string thread_name();

// Forgets the name of `t`'s thread; nothing happens when it has none. Thread-safe. A joined thread no
// longer holds its id, so call it before the join (or drop the name by the id taken before, as
// AutoJoinThread does).
void dead_thread(std::thread& t);

namespace details {
// Body of every interruptible thread: reads the thread's name, runs `body`; InterruptError ends the
// thread quietly, any other std::exception is logged at ERROR as "Thread: [" + name right-aligned in
// 15 + "] encounter for error: " + what() and starts the stop with safe_exit(-1).
void run_interruptible(const std::function<void()>& body);
}  // namespace details

// Starts a thread that runs f(args...) under the interruptible runner. The arguments are copied into
// the thread; pass references with std::ref.
template <class F, class... Args>
std::thread interruptible_thread(F&& f, Args&&... args) {
    std::function<void()> body = std::bind(std::forward<F>(f), std::forward<Args>(args)...);
    return std::thread(details::run_interruptible, std::move(body));
}

// Holds a thread and joins it when destroyed, then forgets the thread's registered name.
class AutoJoinThread {
  public:
    explicit AutoJoinThread(std::thread thread) : thread_(std::move(thread)) {}
    AutoJoinThread(const AutoJoinThread&) = delete;
    AutoJoinThread& operator=(const AutoJoinThread&) = delete;
    ~AutoJoinThread();

    // The held thread, for register_thread.
    std::thread& thread() { return thread_; }

  private:
    std::thread thread_;
};

// Threads joined in the order they were started: by join() and at the latest when the group is destroyed,
// so that a scope left by an exception leaves none of them running past what it refers to. One thread
// at a time uses a group.
class ThreadGroup {
  public:
    ThreadGroup() = default;
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;
    ~ThreadGroup() { join(); }

    // Room for `count` threads: adding that many started threads then cannot fail, so none is dropped
    // while it runs.
    void reserve(std::size_t count) { threads_.reserve(count); }

    // Starts a thread as std::thread(args...) and adds it to the group.
    template <class... Args>
    void start(Args&&... args) {
        threads_.emplace_back(std::forward<Args>(args)...);
    }

    std::size_t size() const { return threads_.size(); }

    // Joins every thread of the group, in start order, and empties it.
    void join() {
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

  private:
    std::vector<std::thread> threads_;
};

}  // namespace kestro::utils
