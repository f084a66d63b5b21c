/*
 * Keeps a process-wide map from thread id to display name under one mutex, and provides the runner
 * that every interruptible thread executes. Names are registered from outside once a thread exists
 * and are dropped around its join, so thread_name falls back to the id for a thread that is not
 * yet, or no longer, registered.
 */
#include "kestro/utils/thread.hpp"

#include <exception>
#include <iomanip>
#include <sstream>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"

namespace kestro::utils {

std::unordered_map<std::thread::id, std::string> thread_names;
std::mutex thread_mutex;

void register_thread(std::thread& t, const std::string& name) {
    std::lock_guard<std::mutex> lock(thread_mutex);
    thread_names[t.get_id()] = name;
}

std::string thread_name() {
    const std::thread::id id = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(thread_mutex);
    auto found = thread_names.find(id);
    if (found != thread_names.end()) {
        return found->second;
    }
    std::ostringstream text;
    text << id;
    return text.str();
}

void dead_thread(std::thread& t) {
    std::lock_guard<std::mutex> lock(thread_mutex);
    thread_names.erase(t.get_id());
}

namespace details {

void run_interruptible(const std::function<void()>& body) {
    const std::string name = thread_name();
    try {
        body();
    } catch (const InterruptError&) {
        return;
    } catch (const std::exception& e) {
        LOG(ERROR) << "Thread: [" << std::setw(15) << name << "] encounter for error: " << e.what();
        safe_exit(-1);
    }
}

}  // namespace details

AutoJoinThread::~AutoJoinThread() {
    // The id is read before the join because a joined std::thread reports a default id, which
    // would miss the entry in the map.
    const std::thread::id id = thread_.get_id();
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard<std::mutex> lock(thread_mutex);
    thread_names.erase(id);
}

}  // namespace kestro::utils
