#pragma once

// Arrays of curve points in Jacobian coordinates as structures of arrays: point i is (x[i], y[i], z[i]), a
// point with z = 0 being the zero point. Every operation of the coordinate arrays (see cgbn_fp.hpp) acts on
// x, then y, then z, with the same ownership and failure rules.

#include "gpu/cgbn_fp.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// Points of G1: base-field coordinates.
struct alt_bn128_g1 {
    Fp_model x;
    Fp_model y;
    Fp_model z;

    alt_bn128_g1() = default;
    explicit alt_bn128_g1(int count);

    void init(int count);
    void init_host(int count);
    void resize(int count);
    void resize_host(int count);
    void release();
    void release_host();

    cudaError_t copy_from_cpu(const alt_bn128_g1& host, CudaStream stream);
    cudaError_t copy_from_gpu(const alt_bn128_g1& src, CudaStream stream);
    // Unlike the coordinate arrays, this record is the host side: other's device coordinates, other's counts,
    // are copied into this record's host coordinates.
    cudaError_t copy_to_cpu(alt_bn128_g1& other, CudaStream stream);
    cudaError_t clear(CudaStream stream);
};

// Points of G2: quadratic-extension coordinates.
struct alt_bn128_g2 {
    Fp_model2 x;
    Fp_model2 y;
    Fp_model2 z;

    alt_bn128_g2() = default;
    explicit alt_bn128_g2(int count);

    void init(int count);
    void init_host(int count);
    void resize(int count);
    void resize_host(int count);
    void release();
    void release_host();

    cudaError_t copy_from_cpu(const alt_bn128_g2& host, CudaStream stream);
    cudaError_t copy_from_gpu(const alt_bn128_g2& src, CudaStream stream);
    // This record is the host side, as for alt_bn128_g1::copy_to_cpu.
    cudaError_t copy_to_cpu(alt_bn128_g2& other, CudaStream stream);
    cudaError_t clear(CudaStream stream);
};

}  // namespace gpu
