#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_RECURSIVE_DOMAIN_AUX_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_RECURSIVE_DOMAIN_AUX_HPP_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "libff/common/invariant.hpp"
#include "libfqfft/evaluation_domain/fft_data.hpp"
#include "libsnark/common/get_cpu_ranges.hpp"

namespace libfqfft {

namespace detail {

/// x[0 .. n-1] := b^0 .. b^(n-1), one exponentiation per thread range and one product per element.
template <typename FieldT>
void power_table(std::vector<FieldT>& x, uint32_t n, const FieldT& b) {
    const auto ranges = libsnark::get_cpu_ranges(0, n);
#pragma omp parallel for schedule(static)
    for (size_t r = 0; r < ranges.size(); ++r) {
        FieldT p = b ^ static_cast<unsigned long>(ranges[r].first);
        for (size_t j = ranges[r].first; j < ranges[r].second; ++j) {
            x[j] = p;
            p *= b;
        }
    }
}

}  // namespace detail

/// Appends to `plan` the block at `level` with the given offsets and stride, after all its descendants
/// (children in part order), growing `plan` to as many levels as needed. Children of a block of stage
/// {G, H} read the caller's vector at in_offset + i * stride with stride * G and write scratch at
/// out_offset + i * H. Only reads `data.stages`; does no field arithmetic.
template <typename FieldT>
void _recursive_FFT_inner(const fft_data<FieldT>& data, std::vector<std::vector<Info>>& plan, size_t level,
                          uint32_t in_offset, uint32_t out_offset, uint32_t stride) {
    const fft_stage& stage = data.stages[level];
    if (stage.length != 1) {
        for (uint32_t i = 0; i < stage.radix; ++i) {
            _recursive_FFT_inner(data, plan, level + 1, in_offset + i * stride, out_offset + i * stage.length,
                                 stride * stage.radix);
        }
    }
    if (plan.size() <= level) {
        plan.resize(level + 1);
    }
    Info block;
    block.radix = static_cast<int32_t>(stage.radix);
    block.stage_length = static_cast<int32_t>(stage.length);
    block.level = static_cast<int32_t>(level);
    block.in_offset = static_cast<int32_t>(in_offset);
    block.out_offset = static_cast<int32_t>(out_offset);
    block.stride = static_cast<int32_t>(stride);
    plan[level].push_back(block);
}

/// Radix-2 decimation-in-time butterflies of one block: x[o .. o+2H) from its two halves, with the
/// stage's table t (entry j = b^(j*step)).
template <typename FieldT>
void _radix2_block(std::vector<FieldT>& x, size_t o, size_t H, const std::vector<FieldT>& t) {
    for (size_t j = 0; j < H; ++j) {
        const FieldT u = x[o + j];
        FieldT v = x[o + H + j];
        if (j != 0) {
            v *= t[j];
        }
        x[o + H + j] = u - v;
        x[o + j] = u + v;
    }
}

/// Radix-4 decimation-in-time butterflies of one block: x[o .. o+4H) from its four quarters, with the
/// stage's table t (entries 3j, 3j+1, 3j+2 = b^(j*step), b^(2j*step), b^(3j*step); last entry J =
/// b^(3m/4), the negated quarter turn).
template <typename FieldT>
void butterfly_4(std::vector<FieldT>& x, size_t o, size_t H, const std::vector<FieldT>& t) {
    const FieldT& J = t.back();
    for (size_t j = 0; j < H; ++j) {
        const FieldT a0 = x[o + j];
        FieldT a1 = x[o + j + H];
        FieldT a2 = x[o + j + 2 * H];
        FieldT a3 = x[o + j + 3 * H];
        if (j != 0) {
            a1 *= t[3 * j];
            a2 *= t[3 * j + 1];
            a3 *= t[3 * j + 2];
        }
        const FieldT s02 = a0 + a2;
        const FieldT s13 = a1 + a3;
        const FieldT d02 = a0 - a2;
        const FieldT e = J * (a1 - a3);
        x[o + j] = s02 + s13;
        x[o + j + H] = d02 - e;
        x[o + j + 2 * H] = s02 - s13;
        x[o + j + 3 * H] = d02 + e;
    }
}

/// The staged transform engine. Appends the plan to `plan`; with `plan_only` nothing else happens.
/// Otherwise `in` must have the length of `data.scratch` (m + 1; a different length is a fault of the
/// calling code and ends the process), the levels run from the deepest to level 0, each as one OpenMP
/// loop over its independent blocks writing `data.scratch`, and finally `in` and `data.scratch` exchange
/// their storage: `in` holds the transform in entries 0 .. m-1 (forward tables: X[k] = sum a[n] w^(nk);
/// inverse tables: the same with w^-1, unscaled) and `data.scratch` the former input. Entry m of the
/// result is the former scratch entry m. Only entries 0 .. m-1 of the input are read.
template <typename FieldT>
void _recursive_FFT(fft_data<FieldT>& data, std::vector<FieldT>& in, bool inverse,
                    std::vector<std::vector<Info>>& plan, bool plan_only) {
    const std::vector<std::vector<FieldT>>& tables = inverse ? data.itwiddles : data.twiddles;
    const size_t first_level = plan.size();
    _recursive_FFT_inner(data, plan, 0, 0, 0, 1);
    if (plan_only) {
        return;
    }
    libff::enforce_invariant(in.size() == data.scratch.size(), "in.size() == data.scratch.size()");
    libff::enforce_invariant(first_level == 0, "the transform plans into an empty plan");

    std::vector<FieldT>& x = data.scratch;
    for (size_t level = plan.size(); level-- > 0;) {
        const std::vector<Info>& blocks = plan[level];
        const std::vector<FieldT>& t = tables[level];
#pragma omp parallel for schedule(static)
        for (size_t b = 0; b < blocks.size(); ++b) {
            const Info& block = blocks[b];
            const size_t G = static_cast<size_t>(block.radix);
            const size_t H = static_cast<size_t>(block.stage_length);
            const size_t o = static_cast<size_t>(block.out_offset);
            if (H == 1) {
                for (size_t k = 0; k < G; ++k) {
                    x[o + k] =
                        in[static_cast<size_t>(block.in_offset) + k * static_cast<size_t>(block.stride)];
                }
            }
            if (G == 2) {
                _radix2_block(x, o, H, t);
            } else {
                libff::enforce_invariant(G == 4, "stage radix is 2 or 4");
                butterfly_4(x, o, H, t);
            }
        }
    }
    std::swap(in, data.scratch);
}

/// a[0] *= c; a[i] *= c * g^i for 1 <= i < m, in parallel (one exponentiation per thread range, one
/// product per element). Entries from m on are untouched; `a` must hold at least m entries (the callers
/// check it).
template <typename FieldT>
void _multiply_by_coset_and_constant(unsigned m, std::vector<FieldT>& a, const FieldT& g, const FieldT& c) {
    if (m == 0) {
        return;
    }
    const auto ranges = libsnark::get_cpu_ranges(1, m);
    a[0] *= c;
#pragma omp parallel for schedule(static)
    for (size_t r = 0; r < ranges.size(); ++r) {
        FieldT u = c * (g ^ static_cast<unsigned long>(ranges[r].first));
        for (size_t i = ranges[r].first; i < ranges[r].second; ++i) {
            a[i] *= u;
            u *= g;
        }
    }
}

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_RECURSIVE_DOMAIN_AUX_HPP_
