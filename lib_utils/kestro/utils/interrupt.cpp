/*
 * Implements the process stop. safe_exit sets the atomic flag and runs the registered exit
 * handlers, and interruptible waits throw InterruptError once the flag is set. Waits go through
 * InterruptTimer::wait_for_event, which lists the waiting thread under the timer's mutex. The exit
 * handler that the timer's constructor registers can then wake every listed waiter, and
 * KSEvent::notify takes the same mutex to set the flag.
 */
#include "kestro/utils/interrupt.hpp"

#include <chrono>
#include <thread>

#include "kestro/utils/log.hpp"

namespace kestro::utils {

std::atomic<bool> interrupt_flag{false};

namespace {

std::mutex exit_handlers_mutex;
std::vector<std::function<void()>> exit_handlers;

// Each thread's own event for waits without an event of their own.
thread_local KSEvent ks_event;

}  // namespace

bool is_interrupted() {
    return interrupt_flag.load();
}

void interrupt_point() {
    if (is_interrupted()) {
        throw InterruptError("interrupt");
    }
}

void register_exit_handler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(exit_handlers_mutex);
    exit_handlers.push_back(std::move(handler));
}

void safe_exit(int /*signal*/) {
    // exchange lets only one caller run the handlers, even when several threads stop at once.
    if (interrupt_flag.exchange(true)) {
        LOG(WARNING) << "thread exiting, wait for sometime please ...";
        return;
    }
    LOG(INFO) << "thread safe exit ...";
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard<std::mutex> lock(exit_handlers_mutex);
        // Copied under the lock and run without it, so a handler may call register_exit_handler
        // without deadlocking; handlers added after the copy are not run.
        handlers = exit_handlers;
    }
    for (const std::function<void()>& handler : handlers) {
        std::thread runner(handler);
        runner.join();
    }
}

bool KSEvent::wait(std::unique_lock<std::mutex>& lock, unsigned long ms) {
    if (is_interrupted()) {
        throw InterruptError("interrupt");
    }
    bool timed_out = false;
    if (ms > 0) {
        // The steady clock: a change of the wall clock neither cuts nor stretches the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The loop absorbs spurious wakeups; a wakeup from exit_timer leaves flag clear and ends
        // the loop through is_interrupted.
        while (!is_interrupted() && !flag) {
            cv.wait_until(lock, deadline);
            if (std::chrono::steady_clock::now() >= deadline) {
                // A notify that lands just as the deadline passes still counts as signalled.
                timed_out = !flag;
                break;
            }
        }
    } else {
        while (!is_interrupted() && !flag) {
            cv.wait(lock);
        }
    }
    if (is_interrupted()) {
        throw InterruptError("interrupt");
    }
    flag = false;
    return timed_out;
}

void KSEvent::notify() {
    {
        std::lock_guard<std::mutex> lock(InterruptTimer::Global().mutex());
        flag = true;
    }
    cv.notify_all();
}

InterruptTimer& InterruptTimer::Global() {
    // Allocated on the heap and never deleted, so it survives the static destructors that
    // std::exit runs while waits may still be active.
    static InterruptTimer* timer = new InterruptTimer;
    return *timer;
}

InterruptTimer::InterruptTimer() {
    register_exit_handler([this]() { exit_timer(); });
}

void InterruptTimer::add_recorder(Recorder* recorder) {
    recorder->index = static_cast<int>(recorders_.size());
    recorders_.push_back(recorder);
}

void InterruptTimer::del_recorder(Recorder* recorder) {
    const auto index = static_cast<size_t>(recorder->index);
    // Swap-remove: with [A, B, C], removing A moves C to slot 0 and sets C's index to 0, leaving
    // [C, B]; removing the last entry only pops.
    if (index + 1 != recorders_.size()) {
        recorders_[index] = recorders_.back();
        recorders_[index]->index = recorder->index;
    }
    recorder->index = -1;
    recorders_.pop_back();
}

void InterruptTimer::exit_timer() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Recorder* recorder : recorders_) {
        recorder->event->cv.notify_all();
    }
}

bool InterruptTimer::wait_for_event(unsigned long ms, KSEvent* event) {
    KSEvent* chosen = event != nullptr ? event : &ks_event;
    std::unique_lock<std::mutex> lock(mutex_);
    if (event == nullptr) {
        chosen->flag = false;
    }
    Recorder recorder;
    recorder.event = chosen;
    add_recorder(&recorder);
    // The recorder leaves the list however the wait ends, while the lock is still held.
    struct Unlist {
        InterruptTimer* timer;
        Recorder* recorder;
        // Runs before the lock's destructor because unlist is declared after lock.
        ~Unlist() { timer->del_recorder(recorder); }
    } unlist{this, &recorder};
    return chosen->wait(lock, ms);
}

}  // namespace kestro::utils
