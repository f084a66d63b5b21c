#ifndef TESTS_ENGINE_JOINED_THREADS_HPP_
#define TESTS_ENGINE_JOINED_THREADS_HPP_

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace engine_test {

// The threads of one test, joined however the test ends: a failed assertion returns from the test with
// its threads still running, and a std::thread destroyed unjoined would end the whole test program. Before
// joining, `unblock` lets through whatever the threads may be held by (a gate). An exception that leaves
// a thread's body is a failure of the test, not the end of the program.
class JoinedThreads {
  public:
    explicit JoinedThreads(std::function<void()> unblock = [] {}) : unblock_(std::move(unblock)) {}
    ~JoinedThreads() { join(); }
    JoinedThreads(const JoinedThreads&) = delete;
    JoinedThreads& operator=(const JoinedThreads&) = delete;

    template <typename Body>
    void start(Body body) {
        threads_.emplace_back([body = std::move(body)] {
            try {
                body();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "a thread of the test ended with an exception: " << e.what();
            }
        });
    }

    // Unblocks and joins every thread started so far.
    void join() {
        unblock_();
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

  private:
    std::function<void()> unblock_;
    std::vector<std::thread> threads_;
};

}  // namespace engine_test

#endif  // TESTS_ENGINE_JOINED_THREADS_HPP_
