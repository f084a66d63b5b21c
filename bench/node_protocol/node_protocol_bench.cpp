#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "bench/common/peak_memory.hpp"
#include "kestro/utils/log.hpp"
#include "prover/client/api_client.hpp"
#include "prover/client/api_records.hpp"

namespace {

using pelm_bench::memory_mib;
using pelm_bench::reset_peak_memory;

// The "/get_jobs" answer of `jobs` tiny jobs (a two-slot witness each), about 60 bytes a job: the kind of
// answer with which a node can make the list long for its size.
std::string job_list(int64_t jobs) {
    std::string text = "[";
    for (int64_t id = 0; id < jobs; ++id) {
        if (id > 0) {
            text += ",";
        }
        text += R"({"id":)" + std::to_string(id) + R"(,"size":2,"witness":"{\"tx_witness\":[1,2]}"})";
    }
    return text + "]";
}

// Parsing the answer and reading every job of it, per job.
void BM_node_job_list_read(benchmark::State& state) {
    const std::string text = job_list(state.range(0));
    reset_peak_memory();
    for (auto _ : state) {
        std::vector<pelm::ProverJob> jobs;
        pelm::read_jobs(pelm::parse_node_json(text), jobs);
        benchmark::DoNotOptimize(jobs.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["answer_MiB"] = static_cast<double>(text.size()) / (1 << 20);
    state.counters["peak_MiB"] = memory_mib("VmHWM:");
}
BENCHMARK(BM_node_job_list_read)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A whole "/get_jobs" over loopback whose answer holds the given number of jobs, of which the client asks
// for 4: sending, receiving, parsing and reading the 4 jobs, per job of the answer.
void BM_node_get_jobs(benchmark::State& state) {
    // The client's warning about the jobs beyond those asked for would be written on every iteration.
    kestro::utils::opt_log_level = kestro::utils::log_level::ERROR;
    const std::string text = job_list(state.range(0));
    httplib::Server node;
    node.Post("/get_jobs", [&text](const httplib::Request&, httplib::Response& response) {
        response.set_content(text, "application/json");
    });
    // The socket listens once bound, so the client's first connection waits in its queue if need be.
    const int port = node.bind_to_any_port("127.0.0.1");
    std::thread serving([&node] { node.listen_after_bind(); });
    pelm::ApiClient client("http://127.0.0.1:" + std::to_string(port));
    const pelm::ProverInputRequest request{"bench", 2, 4};
    reset_peak_memory();
    for (auto _ : state) {
        pelm::Err error;
        std::vector<pelm::ProverJob> jobs;
        if (!client.get_jobs(request)(error, jobs) || jobs.size() != 4) {
            state.SkipWithError(("no jobs: " + error).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MiB"] = memory_mib("VmHWM:");
    node.stop();
    serving.join();
}
BENCHMARK(BM_node_get_jobs)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
