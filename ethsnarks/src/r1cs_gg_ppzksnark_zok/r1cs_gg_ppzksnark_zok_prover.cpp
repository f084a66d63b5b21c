#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_prover.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_mcl_data.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_prover_state.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/multi_exp_gpu_mcl.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/multi_exp_gpu_mcl_prepare.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_to_qap_witness_map.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/cuda_portable.hpp"
#include "gpu/device_code.hpp"
#include "gpu/low_func.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "libff/common/profiling.hpp"
#include "libsnark/common/get_cpu_ranges.hpp"
#include "mcl/ec.hpp"
#include "mcl/fp.hpp"

namespace libsnark {

namespace {

using ppT = libff::mcl_bn128_pp;
using FieldT = libff::mcl_bn128_Fr;
using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;
template <typename T>
using GpuData = GpuProverState::QueryData<T>;

static_assert(sizeof(FieldT) == 32 && sizeof(libff::bigint<4>) == 32,
              "scalars and exponents cross as 32 bytes");

// Every query thread selects the proof's device for itself (the device is per host thread) and asks for
// blocking waits, so that the host threads sleep while the device works. Neither result is examined: a
// runtime that already runs work on the device may refuse the flags, and a bad device index shows in the
// first checked call.
void select_device_for_query(const Config& config) {
    cudaSetDevice(config.device);
    cudaSetDeviceFlags(cudaDeviceScheduleBlockingSync);
}

// The query's points onto the device through the host staging arrays (no conversion).
template <typename T>
void put_points(GpuData<T>& data, typename std::vector<T>::const_iterator first,
                typename std::vector<T>::const_iterator last) {
    const int n = static_cast<int>(last - first);
    data.values_host.resize_host(n);
    data.values.resize(n);
    libff::stage_points_gpu_mcl<T>(first, last, data.values_host);
    data.values.copy_from_cpu(data.values_host, data.stream);
}

// The query's scalars (Montgomery form) onto the device through the host staging array.
template <typename T>
void put_scalars(GpuData<T>& data, std::vector<FieldT>::const_iterator first,
                 std::vector<FieldT>::const_iterator last) {
    const int n = static_cast<int>(last - first);
    data.scalars_host.resize_host(n);
    data.scalars.resize(n);
    libff::stage_scalars_gpu_mcl<FieldT>(first, last, data.scalars_host);
    data.scalars.copy_from_cpu(data.scalars_host, data.stream);
}

template <typename T, bool with_density>
T run_window_pipeline(const std::vector<T>& points, size_t n, const Config& config, GpuData<T>& data) {
    const auto begin = points.begin();
    const auto end = points.begin() + static_cast<std::ptrdiff_t>(n);
    // The G1 and G2 drivers take the same arguments of their own group.
    const auto run = [&](auto driver) {
        return driver(begin, end, config, data.values, static_cast<const char*>(data.density.ptr),
                      data.bn_exponents, data.t_zero, data.sorted_values, data.buckets, data.bucket_sums,
                      data.block_sums, data.block_sums2, static_cast<int*>(data.bucket_counters.ptr),
                      static_cast<int*>(data.starts.ptr), static_cast<int*>(data.ends.ptr),
                      static_cast<int*>(data.ids.ptr), static_cast<int*>(data.instance_bucket_ids.ptr),
                      data.one, data.p, data.a, data.stream);
    };
    if constexpr (std::is_same<T, G1>::value) {
        return run(libff::multi_exp_with_density_gpu_mcl<T, FieldT, with_density>);
    } else {
        return run(libff::multi_exp_with_density_gpu_mcl_g2<T, FieldT, with_density>);
    }
}

// The pre-pass of a sparse query over the ranges of positions set up in `data`.
void sparse_prepass(GpuData<G1>& data, uint32_t ranges, int, CudaStream stream) {
    gpu::mcl_bn128_g1_reduce_sum(
        data.values, data.scalars, static_cast<const size_t*>(data.index_it.ptr), data.partial,
        static_cast<uint32_t*>(data.counters.ptr), static_cast<char*>(data.flags.ptr), ranges,
        static_cast<uint32_t*>(data.firsts.ptr), static_cast<uint32_t*>(data.seconds.ptr), data.t_zero,
        data.field_zero, data.field_one, static_cast<char*>(data.density.ptr), data.bn_exponents.ptr,
        data.modulus.ptr, FieldT::inv, data.one, data.p, data.a, mcl::bn::G1::specialA_, mcl::bn::G1::mode_,
        mcl::bn::Fp::params().rp, data.max_reduce_depth, stream);
}

void sparse_prepass(GpuData<G2>& data, uint32_t ranges, int values_size, CudaStream stream) {
    gpu::mcl_bn128_g2_reduce_sum_new(
        data.values, data.scalars, static_cast<const size_t*>(data.index_it.ptr), data.partial,
        static_cast<uint32_t*>(data.counters.ptr), static_cast<char*>(data.flags.ptr), ranges,
        static_cast<uint32_t*>(data.firsts.ptr), static_cast<uint32_t*>(data.seconds.ptr), data.t_zero,
        data.field_zero, data.field_one, static_cast<char*>(data.density.ptr), data.bn_exponents.ptr,
        data.modulus.ptr, FieldT::inv, data.one, data.p, data.a, mcl::bn::G2::specialA_, mcl::bn::G2::mode_,
        mcl::bn::Fp::params().rp, data.max_reduce_depth, values_size, stream);
}

// Σ values[indices[j]]·query point j over a sparse query (A in G1, B in G2): scalars 0 and 1 in the
// pre-pass, the others by the bucket method.
template <typename T>
T sparse_query_sum(const Config& config, const sparse_vector<T>& query, const std::vector<FieldT>& values,
                   GpuData<T>& data) {
    select_device_for_query(config);
    const size_t s = values.size();
    const size_t usable = sparse_query_usable_entries(
        kc_multi_exp_with_mixed_addition_mcl_preprocess(query.indices, s), query.indices.size());
    if (usable == 0) {
        return T::zero();
    }
    const int np = static_cast<int>(query.values.size());
    const int c = libff::gpu_multi_exp_window_width(config, query.values.size());
    const int entries = static_cast<int>(query.indices.size());
    const auto ranges = get_cpu_ranges(0, static_cast<unsigned>(usable));
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> seconds;
    int longest = 0;
    for (const auto& range : ranges) {
        firsts.push_back(range.first);
        seconds.push_back(range.second);
        longest = std::max(longest, static_cast<int>(range.second - range.first));
    }
    const size_t range_count = ranges.size();

    const CudaStream stream = data.stream;
    libff::copy_gpu_mcl_constants(data);
    libff::resize_gpu_mcl_window_buffers(data, static_cast<size_t>(np), c);
    data.partial.resize(np);
    data.bn_exponents.resize(entries);
    data.counters.resize(4 * static_cast<size_t>(longest) * range_count);
    data.firsts.resize(4 * range_count);
    data.seconds.resize(4 * range_count);
    data.index_it.resize(8 * static_cast<size_t>(entries));
    data.density.resize(static_cast<size_t>(entries));
    data.flags.resize(s);
    data.max_reduce_depth = longest;
    gpu::gpu_set_zero(data.flags.ptr, s, stream);
    gpu::gpu_set_zero(data.density.ptr, static_cast<size_t>(entries), stream);
    gpu::gpu_set_zero(data.bn_exponents.ptr, 32 * static_cast<size_t>(entries), stream);
    gpu::copy_cpu_to_gpu(data.firsts.ptr, firsts.data(), 4 * range_count, stream);
    gpu::copy_cpu_to_gpu(data.seconds.ptr, seconds.data(), 4 * range_count, stream);
    static_assert(sizeof(size_t) == 8, "indices cross as 64-bit words");
    gpu::copy_cpu_to_gpu(data.index_it.ptr, query.indices.data(), 8 * static_cast<size_t>(entries), stream);
    put_points(data, query.values.begin(), query.values.end());
    put_scalars(data, values.begin(), values.end());

    sparse_prepass(data, static_cast<uint32_t>(range_count), np, stream);
    T ones;
    libff::copy_back(ones, data.partial, 0, stream);
    const T rest = run_window_pipeline<T, false>(query.values, static_cast<size_t>(np), config, data);
    gpu::sync_checked(stream);
    return ones + rest;
}

// Σ aH[i]·H_query[i] for i < m - 1.
G1 h_query_sum(const Config& config, const std::vector<G1>& points, const std::vector<FieldT>& aH, size_t m,
               GpuData<G1>& data) {
    select_device_for_query(config);
    const size_t n = m - 1;
    const int c = libff::gpu_multi_exp_window_width(config, n);

    libff::copy_gpu_mcl_constants(data);
    libff::resize_gpu_mcl_window_buffers(data, n, c);
    data.bn_exponents_host.resize_host(static_cast<int>(n));
    data.bn_exponents.resize(static_cast<int>(n));
    libff::multi_exp_gpu_mcl_preprocess<FieldT>(aH.begin(), aH.begin() + static_cast<std::ptrdiff_t>(n),
                                                data.bn_exponents_host.ptr);
    data.bn_exponents.copy_from_host(data.bn_exponents_host, data.stream);
    put_points(data, points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
    return run_window_pipeline<G1, false>(points, n, config, data);
}

// Σ values[ni + 1 + i]·L_query[i] over the auxiliary variables: scalars 0 and 1 in the pre-pass, the
// others by the bucket method restricted to the points the pre-pass marked.
G1 l_query_sum(const Config& config, const std::vector<G1>& points, const std::vector<FieldT>& values,
               size_t inputs, std::vector<libff::bigint<4>>& exponents, GpuData<G1>& data) {
    select_device_for_query(config);
    const int n = static_cast<int>(points.size());
    if (n == 0) {
        return G1::zero();
    }
    const CudaStream stream = data.stream;
    const auto first_scalar = values.begin() + static_cast<std::ptrdiff_t>(inputs + 1);
    libff::multi_exp_with_mixed_addition_gpu_mcl_preprocess<G1, FieldT>(
        points.begin(), points.end(), first_scalar, values.end(), exponents, config, data);
    libff::stage_points_gpu_mcl<G1>(points.begin(), points.end(), data.values_host);
    data.values.copy_from_cpu(data.values_host, stream);
    data.scalars.copy_from_cpu(data.scalars_host, stream);

    gpu::lt_reduce_sum(data.values, data.scalars, data.partial, static_cast<char*>(data.flags.ptr),
                       data.t_zero, data.field_zero, data.field_one, static_cast<char*>(data.density.ptr),
                       data.bn_exponents.ptr, data.modulus.ptr, FieldT::inv, data.one, data.p, data.a,
                       mcl::bn::G1::specialA_, mcl::bn::G1::mode_, mcl::bn::Fp::params().rp, n, stream);
    G1 ones;
    libff::copy_back(ones, data.partial, 0, stream);
    gpu::sync_checked(stream);
    const G1 rest = run_window_pipeline<G1, true>(points, static_cast<size_t>(n), config, data);
    return ones + rest;
}

void require(bool condition, const std::string& what) {
    if (!condition) {
        throw std::invalid_argument("prover: " + what);
    }
}

// What the prover takes from its context must fit together before any work starts: the threads and the
// GPU kernels index with what these sizes say.
void check_context(const ProverContext<ppT>& context, const std::vector<FieldT>& values) {
    require(context.pk != nullptr && context.cs != nullptr && context.domain != nullptr,
            "the context lacks its key, constraint system or domain");
    const auto& pk = *context.pk;
    const auto& cs = *context.cs;
    const size_t nv = static_cast<size_t>(cs.primary_input_size + cs.auxiliary_input_size);
    const size_t m = context.domain->m;
    require(values.size() == nv + 1, "the assignment holds " + std::to_string(values.size()) +
                                         " values for a system of " + std::to_string(nv) + " variables");
    require(m >= 2, "the domain has fewer than two points");
    require(pk.H_query.size() >= m - 1, "the key's H query holds " + std::to_string(pk.H_query.size()) +
                                            " points for a domain of " + std::to_string(m));
    require(pk.L_query.size() == static_cast<size_t>(cs.auxiliary_input_size),
            "the key's L query holds " + std::to_string(pk.L_query.size()) + " points for " +
                std::to_string(cs.auxiliary_input_size) + " auxiliary variables");
    require(pk.A_query.indices.size() == pk.A_query.values.size() &&
                pk.B_query.indices.size() == pk.B_query.values.size(),
            "a sparse query of the key has different numbers of indices and points");
    const size_t limit = static_cast<size_t>(gpu::kMaxDeviceElements);
    require(values.size() <= limit && m < limit && pk.A_query.values.size() <= limit &&
                pk.B_query.values.size() <= limit,
            "the system is larger than the GPU kernels address (" + std::to_string(limit) +
                " points or scalars per query)");
}

// The query threads of one proof: each runs its work and keeps its exception; the destructor joins every
// thread that was started, so no thread outlives the proof, whatever happens on the calling thread.
class QueryThreads {
  public:
    ~QueryThreads() {
        for (std::thread& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    // Starts `work`, which queues its device work on `stream`; returns its slot for join and failure. Work
    // that fails (a refused allocation, a failed toolkit call) may leave queued work behind: the thread waits
    // for it before it ends, so nothing of a failed proof runs on the device after the proof has returned.
    template <typename Work>
    size_t start(CudaStream stream, Work work) {
        failures_.emplace_back();
        const size_t slot = failures_.size() - 1;
        std::exception_ptr* failure = &failures_[slot];
        threads_.emplace_back([stream, work, failure]() {
            try {
                work();
            } catch (...) {
                *failure = std::current_exception();
                gpu::sync(stream);
            }
        });
        return slot;
    }

    void join(size_t slot) { threads_[slot].join(); }

    // The exception that ended the thread of `slot`, or none.
    std::exception_ptr failure(size_t slot) const { return failures_[slot]; }

    QueryThreads() = default;
    QueryThreads(const QueryThreads&) = delete;
    QueryThreads& operator=(const QueryThreads&) = delete;

  private:
    // A deque keeps the slots in place while more threads are started.
    std::deque<std::exception_ptr> failures_;
    std::vector<std::thread> threads_;
};

// A timing block left by the destructor unless left before, so that a proof that fails part way leaves the
// trace's nesting as it found it.
class TimingBlock {
  public:
    explicit TimingBlock(const char* name) : name_(name) { libff::enter_block(name_); }
    ~TimingBlock() {
        if (open_) {
            libff::leave_block(name_);
        }
    }
    TimingBlock(const TimingBlock&) = delete;
    TimingBlock& operator=(const TimingBlock&) = delete;

    void leave() {
        libff::leave_block(name_);
        open_ = false;
    }

  private:
    const char* name_;
    bool open_ = true;
};

}  // namespace

void GpuProverStateDeleter::operator()(GpuProverState* state) const {
    delete state;
}

template <>
r1cs_gg_ppzksnark_zok_proof<ppT> r1cs_gg_ppzksnark_zok_prover<ppT>(ProverContext<ppT>& context,
                                                                   const std::vector<FieldT>& values) {
    check_context(context, values);
    gpu::require_device_code(context.config.device);
    const auto& pk = *context.pk;
    const auto& cs = *context.cs;
    const Config& config = context.config;
    const size_t m = context.domain->m;
    const size_t inputs = static_cast<size_t>(cs.primary_input_size);

    TimingBlock call("Call to r1cs_gg_ppzksnark_zok_prover");
    cudaSetDevice(config.device);
    if (!context.gpu || context.gpu->device != config.device) {
        // Memory of another device goes before this device's is allocated. A state whose construction is
        // refused memory leaves none behind: the next proof builds it again.
        context.gpu.reset();
        context.gpu.reset(new GpuProverState(config.device));
    }
    GpuProverState& gpu = *context.gpu;

    TimingBlock h_block("Compute the polynomial H");
    r1cs_to_qap_witness_map(context.domain, cs, values, context.aA, context.aB, context.aH, gpu.witness_map);
    // A·B - C is divisible by Z only when every constraint holds; then H has degree m - 2 at most.
    if (!context.aH[m - 1].is_zero() || !context.aH[m].is_zero()) {
        throw std::runtime_error(
            "prover: H has a non-zero coefficient above degree m - 2; "
            "the assignment does not satisfy the constraint system");
    }
    h_block.leave();

    TimingBlock proof_block("Compute the proof");
    G1 evaluation_At = G1::zero();
    G1 evaluation_Ht = G1::zero();
    G2 evaluation_Bt = G2::zero();
    G1 evaluation_Lt = G1::zero();
    {
        QueryThreads threads;
        libff::enter_block("Compute evaluation to A-query", false);
        const size_t a = threads.start(gpu.a_query.stream, [&]() {
            evaluation_At = sparse_query_sum(config, pk.A_query, values, gpu.a_query);
        });
        libff::leave_block("Compute evaluation to A-query", false);
        libff::enter_block("Compute evaluation to H-query", false);
        const size_t h = threads.start(gpu.h_query.stream, [&]() {
            evaluation_Ht = h_query_sum(config, pk.H_query, context.aH, m, gpu.h_query);
        });
        libff::leave_block("Compute evaluation to H-query", false);
        libff::enter_block("Compute evaluation to B-query", false);
        const size_t b = threads.start(gpu.b_query.stream, [&]() {
            evaluation_Bt = sparse_query_sum(config, pk.B_query, values, gpu.b_query);
        });
        libff::leave_block("Compute evaluation to B-query", false);
        libff::enter_block("Compute evaluation to L-query", false);
        const size_t l = threads.start(gpu.l_query.stream, [&]() {
            evaluation_Lt = l_query_sum(config, pk.L_query, values, inputs, context.exponents, gpu.l_query);
        });
        libff::leave_block("Compute evaluation to L-query", false);

        for (const size_t slot : {a, h, l, b}) {
            threads.join(slot);
        }
        for (const size_t slot : {a, h, l, b}) {
            if (threads.failure(slot)) {
                std::rethrow_exception(threads.failure(slot));
            }
        }
    }

    r1cs_gg_ppzksnark_zok_proof<ppT> proof;
    proof.A_g1 = pk.alpha_g1 + evaluation_At;
    proof.B_g2 = pk.beta_g2 + evaluation_Bt;
    proof.C_g1 = evaluation_Ht + evaluation_Lt;
    proof_block.leave();
    call.leave();

    libff::print_indent();
    std::printf("* G1 elements in proof: %zu\n", static_cast<size_t>(2));
    libff::print_indent();
    std::printf("* G2 elements in proof: %zu\n", static_cast<size_t>(1));
    libff::print_indent();
    std::printf("* Proof size in bits: %zu\n", 4 * libff::mcl_bn128_Fq::size_in_bits() + 3);
    return proof;
}

}  // namespace libsnark
