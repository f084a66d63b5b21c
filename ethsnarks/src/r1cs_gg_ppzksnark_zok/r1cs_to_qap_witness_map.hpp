#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_R1CS_TO_QAP_WITNESS_MAP_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_R1CS_TO_QAP_WITNESS_MAP_HPP_

// The QAP witness map of the GPU prover: H = (A·B - C) / Z from a satisfied constraint system, with the
// transforms, coset shifts and the pointwise quotient on the GPU of the current CUDA device (stream 0) and
// the constraint evaluation and final coset scaling on the CPU.

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/gpu_data.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/fft_kernels.hpp"
#include "gpu/qap_kernels.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"
#include "libff/common/profiling.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"
#include "libfqfft/evaluation_domain/fft_data.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"

namespace libsnark {

namespace witness_map_detail {

template <mp_size_t n, const libff::bigint<n>& modulus>
const libff::bigint<n>& modulus_of(const libff::Fp_model<n, modulus>&) {
    return modulus;
}

// One field element into element `at` of a device array, from host memory that stays valid until the
// stream has taken it (the caller's variables live until the call's last wait).
template <typename FieldT>
void put_element(const gpu::Fp_model& array, int at, const FieldT& value) {
    static_assert(sizeof(FieldT) == sizeof(cgbn_mem_t<256>), "field elements cross byte for byte");
    gpu::copy_cpu_to_gpu(array.mont_repr_data + at, &value, sizeof(value), nullptr);
}

// Everything the GPU transforms rely on, checked before any GPU work: a domain whose staged plan has one
// level per stage, radixes 2 and 4 only (the only butterflies there are), the leaf gather at the deepest
// level, and the vectors sized as the witness map writes them.
template <typename FieldT>
void check_inputs(const std::shared_ptr<libfqfft::evaluation_domain<FieldT>>& domain,
                  const r1cs_constraint_system<FieldT>& cs, const std::vector<FieldT>& values,
                  const std::vector<FieldT>& aA, const std::vector<FieldT>& aB, const std::vector<FieldT>& aH,
                  const std::vector<std::vector<libfqfft::Info>>& plan) {
    const std::string where = "r1cs_to_qap_witness_map: ";
    if (!domain) {
        throw std::invalid_argument(where + "no FFT domain");
    }
    const libfqfft::fft_data<FieldT>& data = domain->data;
    const size_t levels = data.stages.size();
    if (levels == 0 || plan.size() != levels || data.twiddles.size() != levels ||
        data.itwiddles.size() != levels) {
        throw std::invalid_argument(where +
                                    "the FFT domain has no GPU plan (only the recursive domain has one)");
    }
    uint64_t product = 1;
    for (size_t level = 0; level < levels; ++level) {
        const libfqfft::fft_stage& stage = data.stages[level];
        if (stage.radix != 2 && stage.radix != 4) {
            throw std::invalid_argument(where + "stage " + std::to_string(level) + " has radix " +
                                        std::to_string(stage.radix) + "; the GPU runs radixes 2 and 4 only");
        }
        if (plan[level].empty()) {
            throw std::invalid_argument(where + "the FFT plan has an empty level");
        }
        product *= stage.radix;
    }
    if (product != domain->m || data.stages[levels - 1].length != 1) {
        throw std::invalid_argument(where + "the FFT plan does not cover the domain");
    }
    const size_t m = domain->m;
    if (m + 1 > static_cast<size_t>(gpu::kMaxDeviceElements)) {
        throw std::invalid_argument(where + "the domain of size " + std::to_string(m) +
                                    " is larger than the GPU kernels address");
    }
    if (aA.size() != m + 1 || aB.size() != m + 1 || aH.size() != m + 1) {
        throw std::invalid_argument(where + "aA, aB and aH must hold m + 1 = " + std::to_string(m + 1) +
                                    " entries");
    }
    const size_t ni = cs.primary_input_size;
    if (cs.constraints.size() + ni + 1 > m) {
        throw std::invalid_argument(where + "the domain of size " + std::to_string(m) +
                                    " has no room for the constraints and inputs");
    }
    if (values.size() < ni + 1) {
        throw std::invalid_argument(where + "the assignment is shorter than the public inputs");
    }
}

template <typename FieldT>
size_t table_entries(const std::vector<std::vector<FieldT>>& tables) {
    size_t total = 0;
    for (const std::vector<FieldT>& table : tables) {
        total += table.size();
    }
    return total;
}

// Every array of the witness map sized for a domain of m points, twiddle tables from `fft` and a plan of
// `records` records, before any timing block is opened or any GPU work queued: an allocation the device
// refuses (gpu::gpu_alloc_error) then leaves nothing half done. Arrays only grow, so after an earlier call on
// the same device this allocates nothing.
template <typename FieldT>
void size_arrays(GpuData<FieldT>& data, const libfqfft::fft_data<FieldT>& fft, size_t m, size_t records) {
    const int elements = static_cast<int>(m + 1);
    data.h_data.resize_host(elements);
    for (gpu::Fp_model* array :
         {&data.d_in, &data.d_work, &data.d_A, &data.d_B, &data.d_C, &data.d_H, &data.xor_results}) {
        array->resize(elements);
    }
    for (gpu::Fp_model* constant : {&data.d_one, &data.d_g, &data.d_c, &data.d_sconst, &data.d_z_inverse}) {
        constant->resize(1);
    }
    data.h_max_value.resize_host(1);
    data.d_max_value.resize(1);
    data.d_modulus.resize(1);
    const int itwiddles = static_cast<int>(table_entries(fft.itwiddles));
    const int twiddles = static_cast<int>(table_entries(fft.twiddles));
    data.h_itwiddles.resize_host(itwiddles);
    data.d_itwiddles.resize(itwiddles);
    data.h_twiddles.resize_host(twiddles);
    data.d_twiddles.resize(twiddles);
    for (gpu::gpu_meta* offsets : {&data.d_in_offsets, &data.d_out_offsets, &data.d_strides}) {
        offsets->resize(4 * records);
    }
}

}  // namespace witness_map_detail

/// Multiplies entry i of `inputs` by c·g^i for 0 <= i < n (c and g from `data`), on the GPU. The first call
/// of a witness map also fills the coset table `data.xor_results`, which later calls reuse.
template <typename FieldT>
void GpuMultiplyByCosetAndConstant(GpuData<FieldT>& data, int n, gpu::Fp_model& inputs) {
    if (data.coset_table_pending) {
        data.coset_table_pending = false;
        gpu::calc_xor(data.xor_results, n, 1, data.d_g, data.d_one,
                      reinterpret_cast<const cgbn_mem_t<256>*>(data.d_modulus.ptr), data.inv, 64);
    }
    gpu::multiply(inputs, data.xor_results, n, 1, data.d_c,
                  reinterpret_cast<const cgbn_mem_t<256>*>(data.d_modulus.ptr), data.inv);
}

/// One staged transform of size m from `in` into `out` on the GPU (N = a.size() entries are staged and
/// copied). `upload` first copies `a` through `h_data` into `in`; `inverse` selects the inverse twiddles;
/// `scale` multiplies entries 0 .. m-1 of `out` by m^-1; `copy_back` copies all of `out` into `a` through
/// `h_data` and waits for it. `in` and `out` must be different arrays; `h_data`, `in` and `out` grow to N.
/// Needs `data` prepared by the witness map (plan, tables, constants).
template <typename FieldT>
void CallIFFT(std::shared_ptr<libfqfft::evaluation_domain<FieldT>> domain, std::vector<FieldT>& a,
              GpuData<FieldT>& data, gpu::Fp_model& h_data, gpu::Fp_model& in, gpu::Fp_model& out,
              bool copy_back, bool inverse, bool scale, bool upload) {
    const int N = static_cast<int>(a.size());
    h_data.resize_host(N);
    out.resize(N);
    if (upload) {
        in.resize(N);
#pragma omp parallel for schedule(static)
        for (int i = 0; i < N; ++i) {
            std::memcpy(h_data.mont_repr_data + i, a[i].mont_repr.data, sizeof(cgbn_mem_t<256>));
        }
        in.copy_from_cpu(h_data, nullptr);
    }

    const std::vector<std::vector<FieldT>>& tables = inverse ? domain->data.itwiddles : domain->data.twiddles;
    const gpu::Fp_model& twiddles = inverse ? data.d_itwiddles : data.d_twiddles;
    const std::vector<int>& offsets = inverse ? data.itwiddle_offsets : data.twiddle_offsets;
    const cgbn_mem_t<256>* modulus = reinterpret_cast<const cgbn_mem_t<256>*>(data.d_modulus.ptr);
    const cgbn_mem_t<256>* max_value = reinterpret_cast<const cgbn_mem_t<256>*>(data.d_max_value.ptr);
    for (size_t level = data.infos.size(); level-- > 0;) {
        const libfqfft::fft_stage stage = domain->data.stages[level];
        const int records = static_cast<int>(data.infos[level].size());
        const size_t o = static_cast<size_t>(data.level_offsets[level]);
        const int* in_offsets = static_cast<const int*>(data.d_in_offsets.ptr) + o;
        const int* out_offsets = static_cast<const int*>(data.d_out_offsets.ptr) + o;
        const int* strides = static_cast<const int*>(data.d_strides.ptr) + o;
        if (stage.length == 1) {
            gpu::fft_copy(in, out, in_offsets, out_offsets, strides, records, static_cast<int>(stage.radix));
        }
        if (stage.radix == 2) {
            gpu::butterfly_2(out, twiddles, offsets[level], strides, stage.length, out_offsets, records,
                             max_value, modulus, data.inv);
        } else if (stage.radix == 4) {
            gpu::butterfly_4(out, twiddles, static_cast<int>(tables[level].size()), offsets[level], strides,
                             stage.length, out_offsets, records, max_value, modulus, data.inv);
        }
    }

    if (scale) {
        gpu::alt_bn128_g1_elementwise_mul_scalar(out, data.d_sconst, static_cast<uint32_t>(domain->m),
                                                 modulus, data.inv);
    }
    if (copy_back) {
        out.copy_to_cpu(h_data, nullptr);
        gpu::sync_checked(nullptr);
#pragma omp parallel for schedule(static)
        for (int i = 0; i < N; ++i) {
            std::memcpy(a[i].mont_repr.data, h_data.mont_repr_data + i, sizeof(cgbn_mem_t<256>));
        }
    }
}

/// The coefficients of H = (A·B - C) / Z, Z = x^m - 1, where A, B, C interpolate over the domain the rows
/// A_i, B_i, C_i of the constraints of `cs` at the full assignment `values` (entry 0 the constant one),
/// followed by the rows (values[i], 0, 0) of the constant and the ni public inputs and zero rows up to m.
/// On return aA and aB hold those rows (entries 0 .. m-1) and aH holds H's coefficients in entries 0 .. m-1
/// and zero in entry m; for a satisfied system H has degree at most m - 2, so aH[m-1] is zero too.
/// The GPU work runs on stream 0 of the calling thread's current device in the arrays of `data` (empty, or
/// left by an earlier call on the same device: they only grow, and all are sized before the first timing
/// block and the first GPU work) and has finished on return; the
/// domain is only read (its plan, tables and coset scaling), so witness maps on different domains may run
/// at once. Timing blocks "Call to r1cs_to_qap_witness_map" and its steps.
/// Failure: before any GPU work, std::invalid_argument for a domain without a GPU plan (any domain but the
/// recursive one) or with more than gpu::kMaxDeviceElements - 1 points, aA, aB or aH not of m + 1 entries,
/// a domain too small for the rows, or an assignment shorter than the public inputs; gpu::gpu_alloc_error
/// (std::bad_alloc for the host staging arrays) when memory for the arrays is refused, also before any GPU
/// work and with `data` still sound for a later call. Any other CUDA failure (a checked call, a kernel
/// launch, a wait) ends the process (gpu::cuda_check). `values` must cover every variable a constraint
/// uses.
template <typename FieldT>
void r1cs_to_qap_witness_map(std::shared_ptr<libfqfft::evaluation_domain<FieldT>> domain,
                             const r1cs_constraint_system<FieldT>& cs, const std::vector<FieldT>& values,
                             std::vector<FieldT>& aA, std::vector<FieldT>& aB, std::vector<FieldT>& aH,
                             GpuData<FieldT>& data) {
    std::vector<std::vector<libfqfft::Info>> plan;
    if (domain) {
        domain->fft_internal(aA, plan);
    }
    witness_map_detail::check_inputs(domain, cs, values, aA, aB, aH, plan);
    size_t records = 0;
    for (const std::vector<libfqfft::Info>& level : plan) {
        records += level.size();
    }
    witness_map_detail::size_arrays(data, domain->data, domain->m, records);

    libff::enter_block("Call to r1cs_to_qap_witness_map");
    const size_t nc = cs.constraints.size();
    const size_t ni = cs.primary_input_size;
    const size_t m = domain->m;
    const int mi = static_cast<int>(m);

    libff::enter_block("Compute evaluation of polynomials A, B, C on set S");
#pragma omp parallel for schedule(static)
    for (size_t i = 0; i < nc; ++i) {
        aA[i] = cs.constraints[i]->evaluateA(values);
        aB[i] = cs.constraints[i]->evaluateB(values);
        aH[i] = cs.constraints[i]->evaluateC(values);
    }
    for (size_t i = 0; i <= ni; ++i) {
        aA[nc + i] = values[i];
        aB[nc + i] = FieldT::zero();
        aH[nc + i] = FieldT::zero();
    }
#pragma omp parallel for schedule(static)
    for (size_t i = nc + ni + 1; i < m; ++i) {
        aA[i] = FieldT::zero();
        aB[i] = FieldT::zero();
        aH[i] = FieldT::zero();
    }
    libff::leave_block("Compute evaluation of polynomials A, B, C on set S");

    // Host copies of the constants live until the call's last wait, so the queued copies may read them.
    const FieldT one = FieldT::one();
    const FieldT g = FieldT::multiplicative_generator;
    const FieldT sconst = FieldT(static_cast<long>(m)).inverse();
    const cgbn_mem_t<256> zero_element{};

    libff::enter_block("Compute the recursive Infos");
    std::memset(data.h_max_value.ptr, 0xff, sizeof(cgbn_mem_t<256>));
    data.d_max_value.copy_from_host(data.h_max_value, nullptr);

    const auto flatten_tables = [&](const std::vector<std::vector<FieldT>>& tables, gpu::Fp_model& host,
                                    gpu::Fp_model& device, std::vector<int>& offsets) {
        offsets.clear();
        size_t at = 0;
        for (const std::vector<FieldT>& table : tables) {
            offsets.push_back(static_cast<int>(at));
            std::memcpy(host.mont_repr_data + at, table.data(), table.size() * sizeof(cgbn_mem_t<256>));
            at += table.size();
        }
        device.copy_from_cpu(host, nullptr);
    };
    flatten_tables(domain->data.itwiddles, data.h_itwiddles, data.d_itwiddles, data.itwiddle_offsets);
    flatten_tables(domain->data.twiddles, data.h_twiddles, data.d_twiddles, data.twiddle_offsets);
    data.coset_table_pending = true;

    data.infos = std::move(plan);
    data.level_offsets.resize(data.infos.size());
    size_t flattened = 0;
    for (size_t level = data.infos.size(); level-- > 0;) {
        data.level_offsets[level] = static_cast<int>(flattened);
        flattened += data.infos[level].size();
    }
    data.h_in_offsets.resize(records);
    data.h_out_offsets.resize(records);
    data.h_strides.resize(records);
    for (size_t level = 0; level < data.infos.size(); ++level) {
        for (size_t k = 0; k < data.infos[level].size(); ++k) {
            const size_t at = static_cast<size_t>(data.level_offsets[level]) + k;
            data.h_in_offsets[at] = data.infos[level][k].in_offset;
            data.h_out_offsets[at] = data.infos[level][k].out_offset;
            data.h_strides[at] = data.infos[level][k].stride;
        }
    }
    const size_t index_bytes = 4 * records;
    gpu::copy_cpu_to_gpu(data.d_in_offsets.ptr, data.h_in_offsets.data(), index_bytes, nullptr);
    gpu::copy_cpu_to_gpu(data.d_out_offsets.ptr, data.h_out_offsets.data(), index_bytes, nullptr);
    gpu::copy_cpu_to_gpu(data.d_strides.ptr, data.h_strides.data(), index_bytes, nullptr);

    gpu::copy_cpu_to_gpu(data.d_modulus.ptr, witness_map_detail::modulus_of(one).data,
                         sizeof(cgbn_mem_t<256>), nullptr);
    witness_map_detail::put_element(data.d_one, 0, one);
    witness_map_detail::put_element(data.d_g, 0, g);
    witness_map_detail::put_element(data.d_c, 0, one);
    data.inv = FieldT::inv;
    witness_map_detail::put_element(data.d_sconst, 0, sconst);
    libff::leave_block("Compute the recursive Infos");

    libff::enter_block("Compute coefficients of polynomial A");
    CallIFFT(domain, aA, data, data.h_data, data.d_in, data.d_work, false, true, true, true);
    GpuMultiplyByCosetAndConstant(data, mi, data.d_work);
    libff::leave_block("Compute coefficients of polynomial A");

    libff::enter_block("Compute evaluation of polynomial A on set T");
    CallIFFT(domain, aA, data, data.h_data, data.d_work, data.d_A, false, false, false, false);
    libff::leave_block("Compute evaluation of polynomial A on set T");

    libff::enter_block("Compute coefficients of polynomial B");
    CallIFFT(domain, aB, data, data.h_data, data.d_in, data.d_work, false, true, true, true);
    GpuMultiplyByCosetAndConstant(data, mi, data.d_work);
    libff::leave_block("Compute coefficients of polynomial B");

    libff::enter_block("Compute evaluation of polynomial B on set T coset");
    libff::leave_block("Compute evaluation of polynomial B on set T coset");

    libff::enter_block("Compute evaluation of polynomial B on set T ifft");
    CallIFFT(domain, aB, data, data.h_data, data.d_work, data.d_B, false, false, false, false);
    libff::leave_block("Compute evaluation of polynomial B on set T ifft");

    libff::enter_block("Compute coefficients of polynomial C");
    CallIFFT(domain, aH, data, data.h_data, data.d_in, data.d_work, false, true, true, true);
    GpuMultiplyByCosetAndConstant(data, mi, data.d_work);
    libff::leave_block("Compute coefficients of polynomial C");

    libff::enter_block("Compute evaluation of polynomial C on set T");
    CallIFFT(domain, aH, data, data.h_data, data.d_work, data.d_C, false, false, false, false);
    libff::leave_block("Compute evaluation of polynomial C on set T");

    libff::enter_block("Compute evaluation of polynomial H on set T");
    const FieldT Zinv = domain->compute_vanishing_polynomial(g).inverse();
    witness_map_detail::put_element(data.d_z_inverse, 0, Zinv);
    gpu::calc_H(data.d_A, data.d_B, data.d_C, data.d_H, data.d_z_inverse, mi,
                reinterpret_cast<const cgbn_mem_t<256>*>(data.d_max_value.ptr),
                reinterpret_cast<const cgbn_mem_t<256>*>(data.d_modulus.ptr), data.inv);
    gpu::copy_cpu_to_gpu(data.d_H.mont_repr_data + m, &zero_element, sizeof(zero_element), nullptr);
    libff::leave_block("Compute evaluation of polynomial H on set T");

    libff::enter_block("Compute coefficients of polynomial H");
    gpu::copy_cpu_to_gpu(data.d_work.mont_repr_data + m, &zero_element, sizeof(zero_element), nullptr);
    CallIFFT(domain, aH, data, data.h_data, data.d_H, data.d_work, true, true, false, false);
    domain->icosetFFT(aH, g);
    libff::leave_block("Compute coefficients of polynomial H");

    libff::leave_block("Call to r1cs_to_qap_witness_map");
}

/// The same with GPU arrays of its own, released before it returns.
template <typename FieldT>
void r1cs_to_qap_witness_map(std::shared_ptr<libfqfft::evaluation_domain<FieldT>> domain,
                             const r1cs_constraint_system<FieldT>& cs, const std::vector<FieldT>& values,
                             std::vector<FieldT>& aA, std::vector<FieldT>& aB, std::vector<FieldT>& aH) {
    GpuData<FieldT> data;
    r1cs_to_qap_witness_map(std::move(domain), cs, values, aA, aB, aH, data);
}

}  // namespace libsnark

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_R1CS_TO_QAP_WITNESS_MAP_HPP_
