#include "gpu/qap_kernels.hpp"

#include "gpu/bigint256_fr.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/device_element.hpp"
#include "gpu/qap_grid.hpp"

namespace gpu {

using BigInt256::Int256;

namespace {

// base^e by square-and-multiply over the bits bits - 1 .. 0 of e, starting from one; the squarings before
// the first set bit are skipped, since they would only square one.
__device__ __forceinline__ Int256 power_of(const Int256& base, uint64_t e, int bits, const Int256& one,
                                           const uint64_t* modulus, uint64_t inv) {
    Int256 acc = one;
    bool started = false;
    for (int bit = (bits < 64 ? bits : 64) - 1; bit >= 0; --bit) {
        if (started) {
            acc = BigInt256::dev_mul_reduce(acc, acc, modulus, inv);
        }
        if ((e >> bit) & 1u) {
            acc = BigInt256::dev_mul_reduce(acc, base, modulus, inv);
            started = true;
        }
    }
    return acc;
}

}  // namespace

__global__ void kernel_elementwise_mul_scalar(Fp_model datas, Fp_model sconst, uint32_t n,
                                              const cgbn_mem_t<256>* modulus, uint64_t inv) {
    const Int256 r = load_element(modulus);
    const Int256 s = load_element(sconst.mont_repr_data);
    const uint64_t threads = uint64_t(blockDim.x) * gridDim.x;
    for (uint64_t i = uint64_t(blockIdx.x) * blockDim.x + threadIdx.x; i < n; i += threads) {
        cgbn_mem_t<256>* const x = datas.mont_repr_data + i;
        store_element(x, BigInt256::dev_mul_reduce(load_element(x), s, r.limb, inv));
    }
}

template <int BlockSize>
__global__ void kernel_calc_xor_new(Fp_model xor_results, int n, int offset, Fp_model g, Fp_model one,
                                    const cgbn_mem_t<256>* modulus, uint64_t inv, int gmp_num_bits) {
    const int64_t i = int64_t(blockIdx.x) * BlockSize + threadIdx.x;
    if (i >= int64_t(n) - 1) {
        return;
    }
    const Int256 r = load_element(modulus);
    const int64_t e = offset + i;
    store_element(xor_results.mont_repr_data + e,
                  power_of(load_element(g.mont_repr_data), uint64_t(e), gmp_num_bits,
                           load_element(one.mont_repr_data), r.limb, inv));
}

template <int BlockSize>
__global__ void kernel_multiply_new(Fp_model inputs, Fp_model xor_results, int n, int, Fp_model c,
                                    const cgbn_mem_t<256>* modulus, uint64_t inv) {
    const int64_t i = int64_t(blockIdx.x) * BlockSize + threadIdx.x;
    if (i >= n) {
        return;
    }
    const Int256 r = load_element(modulus);
    const Int256 c0 = load_element(c.mont_repr_data);
    const Int256 factor =
        i == 0 ? c0
               : BigInt256::dev_mul_reduce(c0, load_element(xor_results.mont_repr_data + i), r.limb, inv);
    cgbn_mem_t<256>* const x = inputs.mont_repr_data + i;
    store_element(x, BigInt256::dev_mul_reduce(load_element(x), factor, r.limb, inv));
}

template <int BlockSize>
__global__ void kernel_calc_H_new(Fp_model A, Fp_model B, Fp_model C, Fp_model out,
                                  Fp_model Z_inverse_at_coset, int n, const cgbn_mem_t<256>*,
                                  const cgbn_mem_t<256>* modulus, uint64_t inv) {
    const int64_t i = int64_t(blockIdx.x) * BlockSize + threadIdx.x;
    if (i >= n) {
        return;
    }
    const Int256 r = load_element(modulus);
    const Int256 ab = BigInt256::dev_mul_reduce(load_element(A.mont_repr_data + i),
                                                load_element(B.mont_repr_data + i), r.limb, inv);
    const Int256 numerator = BigInt256::dev_fr_sub(ab, load_element(C.mont_repr_data + i), r.limb);
    store_element(
        out.mont_repr_data + i,
        BigInt256::dev_mul_reduce(numerator, load_element(Z_inverse_at_coset.mont_repr_data), r.limb, inv));
}

template <int BlockSize>
__global__ void kernel_multiply_by_coset_and_constant_new(Fp_model inputs, int n, Fp_model g, Fp_model c,
                                                          Fp_model one, const cgbn_mem_t<256>* modulus,
                                                          uint64_t inv, int gmp_num_bits) {
    const int64_t i = int64_t(blockIdx.x) * BlockSize + threadIdx.x;
    if (i >= n) {
        return;
    }
    const Int256 r = load_element(modulus);
    const Int256 c0 = load_element(c.mont_repr_data);
    Int256 factor = c0;
    if (i != 0) {
        const Int256 power = power_of(load_element(g.mont_repr_data), uint64_t(i), gmp_num_bits,
                                      load_element(one.mont_repr_data), r.limb, inv);
        factor = BigInt256::dev_mul_reduce(c0, power, r.limb, inv);
    }
    cgbn_mem_t<256>* const x = inputs.mont_repr_data + i;
    store_element(x, BigInt256::dev_mul_reduce(load_element(x), factor, r.limb, inv));
}

__global__ void kernel_update_seconds(const uint32_t* firsts, uint32_t* seconds, int n) {
    const int64_t i = int64_t(blockIdx.x) * blockDim.x + threadIdx.x;
    if (i >= n) {
        return;
    }
    const int32_t span = int32_t(seconds[i] - firsts[i] + 1u);
    seconds[i] = firsts[i] + uint32_t(span / 2);
}

__global__ void kernel_warmup() {}

template __global__ void kernel_calc_xor_new<kQapBlockSize>(Fp_model, int, int, Fp_model, Fp_model,
                                                            const cgbn_mem_t<256>*, uint64_t, int);
template __global__ void kernel_multiply_new<kQapBlockSize>(Fp_model, Fp_model, int, int, Fp_model,
                                                            const cgbn_mem_t<256>*, uint64_t);
template __global__ void kernel_calc_H_new<kQapBlockSize>(Fp_model, Fp_model, Fp_model, Fp_model, Fp_model,
                                                          int, const cgbn_mem_t<256>*, const cgbn_mem_t<256>*,
                                                          uint64_t);
template __global__ void kernel_multiply_by_coset_and_constant_new<kQapBlockSize>(Fp_model, int, Fp_model,
                                                                                  Fp_model, Fp_model,
                                                                                  const cgbn_mem_t<256>*,
                                                                                  uint64_t, int);

void alt_bn128_g1_elementwise_mul_scalar(Fp_model datas, Fp_model sconst, uint32_t n,
                                         const cgbn_mem_t<256>* modulus, uint64_t inv) {
    GPU_QAP_LAUNCH(n, kernel_elementwise_mul_scalar, datas, sconst, n, modulus, inv);
}

void calc_xor(Fp_model xor_results, int n, int offset, Fp_model g, Fp_model one,
              const cgbn_mem_t<256>* modulus, uint64_t inv, int gmp_num_bits) {
    GPU_QAP_LAUNCH(n, kernel_calc_xor_new<kQapBlockSize>, xor_results, n, offset, g, one, modulus, inv,
                   gmp_num_bits);
}

void multiply(Fp_model inputs, Fp_model xor_results, int n, int offset, Fp_model c,
              const cgbn_mem_t<256>* modulus, uint64_t inv) {
    GPU_QAP_LAUNCH(n, kernel_multiply_new<kQapBlockSize>, inputs, xor_results, n, offset, c, modulus, inv);
}

void calc_H(Fp_model A, Fp_model B, Fp_model C, Fp_model out, Fp_model Z_inverse_at_coset, int n,
            const cgbn_mem_t<256>* max_value, const cgbn_mem_t<256>* modulus, uint64_t inv) {
    GPU_QAP_LAUNCH(n, kernel_calc_H_new<kQapBlockSize>, A, B, C, out, Z_inverse_at_coset, n, max_value,
                   modulus, inv);
}

void multiply_by_coset_and_constant(Fp_model inputs, int n, Fp_model g, Fp_model c, Fp_model one,
                                    const cgbn_mem_t<256>* modulus, uint64_t inv, int gmp_num_bits) {
    GPU_QAP_LAUNCH(n, kernel_multiply_by_coset_and_constant_new<kQapBlockSize>, inputs, n, g, c, one, modulus,
                   inv, gmp_num_bits);
}

void warm_up() {
    cudaSetDevice(0);
    gpu_free(nullptr);
}

}  // namespace gpu
