// The HTTP service's memory when many callers send the largest bodies at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "bench/common/peak_memory.hpp"
#include "prover/server/connection_limits.hpp"

extern char** environ;

namespace {

constexpr char kFieldValue[] =
    "\"12345678901234567890123456789012345678901234567890123456789012345678901234567\"";

// The shapes of witness the service parses: their parsed values are freed in pieces of very different
// sizes, which the allocator keeps or gives back differently.
enum WitnessShape : int64_t {
    // 64 slots that hold only lists of long decimal strings, as real witnesses mostly do: millions of
    // small pieces.
    short_strings = 0,
    // A short list and one string member as long as the body allows: a few pieces of megabytes.
    long_string = 1,
};

// A form body of at most the largest size: the field "block_json_str" holding a witness of the given
// shape. The service reads and parses it whole; its reader then finds no "merkle_root_before" and answers
// with that error.
std::string maximal_body(WitnessShape shape) {
    const std::string head = "block_json_str=" + httplib::detail::encode_query_param("{\"tx_witness\":[");
    if (shape == long_string) {
        const std::string list_end = httplib::detail::encode_query_param("1,2],\"pad\":\"");
        const std::string tail = httplib::detail::encode_query_param("\"}");
        return head + list_end +
               std::string(pelm::server::kMaxRequestBody - head.size() - list_end.size() - tail.size(), 'a') +
               tail;
    }
    const std::string field = httplib::detail::encode_query_param(kFieldValue);
    const std::string comma = httplib::detail::encode_query_param(",");
    const std::string slot_end = httplib::detail::encode_query_param("]}");
    const std::string tail = httplib::detail::encode_query_param("]}");
    const size_t room = pelm::server::kMaxRequestBody - head.size() - tail.size();
    const size_t slot_room = room / 64;
    std::string body = head;
    for (int slot = 0; slot < 64; ++slot) {
        std::string text =
            (slot > 0 ? comma : "") + httplib::detail::encode_query_param("{\"pad\":[") + field;
        while (text.size() + comma.size() + field.size() + slot_end.size() <= slot_room) {
            text += comma + field;
        }
        body += text + slot_end;
    }
    return body + tail;
}

int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

int connect_to(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// pelm_node --server on a free port of 127.0.0.1 with a key directory of its own, until destroyed.
class ServiceProcess {
  public:
    ServiceProcess() : port_(free_port()) {
        char directory[] = "/tmp/pelm_http_bench_XXXXXX";
        if (mkdtemp(directory) == nullptr) {
            throw std::runtime_error("cannot make a key directory");
        }
        key_dir_ = directory;
        const std::string port = std::to_string(port_);
        const std::string log = key_dir_ + "/pelm_node.log";
        std::vector<const char*> args = {PELM_NODE_PATH, "--server",  "--server-port",
                                         port.c_str(),   "--key-dir", key_dir_.c_str(),
                                         "--log-file",   log.c_str(), nullptr};
        if (posix_spawn(&pid_, PELM_NODE_PATH, nullptr, nullptr, const_cast<char* const*>(args.data()),
                        environ) != 0) {
            throw std::runtime_error("cannot start " PELM_NODE_PATH);
        }
        for (int tries = 0;; ++tries) {
            const int fd = connect_to(port_);
            if (fd >= 0) {
                close(fd);
                break;
            }
            if (tries > 1000) {
                throw std::runtime_error("the service does not listen");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServiceProcess() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        std::system(("rm -rf " + key_dir_).c_str());
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }

    // The service's peak resident memory so far, in MiB.
    double peak_mib() const { return pelm_bench::memory_mib("VmHWM:", status_path()); }
    // The service's resident memory now, in MiB.
    double resident_mib() const { return pelm_bench::memory_mib("VmRSS:", status_path()); }

  private:
    std::string status_path() const { return "/proc/" + std::to_string(pid_) + "/status"; }

    int port_;
    pid_t pid_ = -1;
    std::string key_dir_;
};

// Sends `head` and `body` over a new connection and returns the status of the answer (0 for none).
int post(int port, const std::string& head, const std::string& body) {
    const int fd = connect_to(port);
    if (fd < 0) {
        return 0;
    }
    // A caller refused before its body is read stops sending; the answer waits in the socket.
    if (send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
        size_t sent = 0;
        while (sent < body.size()) {
            const ssize_t count = send(fd, body.data() + sent, body.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                break;
            }
            sent += static_cast<size_t>(count);
        }
    }
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while (answer.find("\r\n") == std::string::npos && (got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// How long after the last answer the service's resident memory is read: what the allocator still holds
// then is held for good.
constexpr auto kSettle = std::chrono::seconds(3);

// N callers post the largest body of a witness shape to "/prove" at once, on a service with the default
// memory budget; per round: the service's resident memory before the burst, its peak, its resident memory
// kSettle after the last answer, and the statuses of the answers (0: none).
void BM_http_concurrent_maximal_bodies(benchmark::State& state) {
    const auto shape = static_cast<WitnessShape>(state.range(0));
    const auto callers = static_cast<size_t>(state.range(1));
    const std::string body = maximal_body(shape);
    const std::string head =
        "POST /prove HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    double before = 0;
    double peak = 0;
    double after = 0;
    std::map<int, int> statuses;
    for (auto _ : state) {
        const ServiceProcess service;
        before = service.resident_mib();
        std::vector<int> answered(callers, 0);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < callers; ++i) {
            threads.emplace_back([&, i] { answered[i] = post(service.port(), head, body); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        state.PauseTiming();
        peak = service.peak_mib();
        std::this_thread::sleep_for(kSettle);
        after = service.resident_mib();
        state.ResumeTiming();
        for (const int status : answered) {
            ++statuses[status];
        }
    }
    state.SetLabel(shape == long_string ? "one long string" : "short strings");
    state.counters["body_MiB"] = static_cast<double>(body.size()) / (1 << 20);
    state.counters["service_before_MiB"] = before;
    state.counters["service_peak_MiB"] = peak;
    state.counters["service_after_MiB"] = after;
    for (const auto& [status, count] : statuses) {
        state.counters["status_" + std::to_string(status)] =
            benchmark::Counter(count, benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(BM_http_concurrent_maximal_bodies)
    ->ArgNames({"shape", "callers"})
    ->ArgsProduct({{short_strings, long_string}, {1, 8, 64}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
