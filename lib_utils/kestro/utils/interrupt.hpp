#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestro::utils {

// Set once by the first safe_exit and never cleared. Read by any thread without a lock.
extern std::atomic<bool> interrupt_flag;

// Thrown by interruption points and interruptible waits once the process is stopping; the thread
// runner ends its thread quietly on it. what() is "interrupt".
class InterruptError : public std::runtime_error {
  public:
    explicit InterruptError(const std::string& text = "interrupt") : std::runtime_error(text) {}
};

// True once the stop procedure has begun. Thread-safe.
bool is_interrupted();

// Throws InterruptError once the stop procedure has begun; returns otherwise. Thread-safe.
void interrupt_point();

// Appends `handler` to the exit handlers run by the first safe_exit. Thread-safe, also while a stop
// runs (a handler registered after the stop began is not run).
void register_exit_handler(std::function<void()> handler);

// The stop procedure. The first call sets the interrupt flag, logs INFO "thread safe exit ..." and
// runs the exit handlers registered so far, in order, each on a thread of its own that is joined
// before the next starts. Later calls only log WARNING "thread exiting, wait for sometime please ...".
// It never ends the process. `signal` is not used. Must not be called from a signal handler: signals
// reach it through StopSignalWatcher.
void safe_exit(int signal);

// An event for interruptible waits: a flag (true = signalled) and its condition variable. The flag is
// tested and set only under the process-wide timer's mutex, so a signal given before a wait begins is
// not lost.
class KSEvent {
  public:
    KSEvent() = default;
    KSEvent(const KSEvent&) = delete;
    KSEvent& operator=(const KSEvent&) = delete;

    // Waits, with `lock` held on the timer's mutex (InterruptTimer::Global().mutex()), until the event
    // is signalled or `ms` milliseconds pass (0: no limit). Returns true when the time ran out with the
    // flag clear, false when signalled; the flag is clear on return. Throws InterruptError when the
    // process is stopping, before or during the wait (the flag is then left as it is).
    bool wait(std::unique_lock<std::mutex>& lock, unsigned long ms);

    // Sets the flag and wakes every waiter. Thread-safe; takes the timer's mutex.
    void notify();

    std::condition_variable_any cv;
    bool flag = false;
};

// The registry of threads in interruptible waits, so the stop can wake them. One process-wide
// instance; building it registers an exit handler that wakes every listed waiter.
class InterruptTimer {
  public:
    // One waiting thread, on its stack for the length of one wait.
    struct Recorder {
        int index = -1;  // position in the list, -1 while not listed
        KSEvent* event = nullptr;
    };

    // The process-wide timer, built on first use and never destroyed (waits may run until exit).
    static InterruptTimer& Global();

    InterruptTimer(const InterruptTimer&) = delete;
    InterruptTimer& operator=(const InterruptTimer&) = delete;

    // List maintenance; the caller holds mutex().
    void add_recorder(Recorder* recorder);
    void del_recorder(Recorder* recorder);

    // Wakes every listed waiter without signalling its event; the waiters then see the interrupt.
    void exit_timer();

    // Interruptible wait of at most `ms` milliseconds (0: no limit) on `event`, or, when it is null, on
    // the calling thread's own event, which is cleared first. Returns true when the time ran out, false
    // when the event was signalled (also before the call). Throws InterruptError when the process is
    // stopping. Thread-safe.
    bool wait_for_event(unsigned long ms, KSEvent* event);

    // The lock under which every event flag is tested and set.
    std::mutex& mutex() { return mutex_; }

  private:
    InterruptTimer();

    std::mutex mutex_;
    std::vector<Recorder*> recorders_;
};

}  // namespace kestro::utils
