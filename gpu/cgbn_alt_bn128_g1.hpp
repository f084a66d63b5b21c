#pragma once

// Arrays of curve points in Jacobian coordinates as structures of arrays: point i is (x[i], y[i], z[i]), a
// point with z = 0 being the zero point. Every operation of the coordinate arrays (see cgbn_fp.hpp) acts on
// x, then y, then z, with the same ownership and failure rules.

#include <array>
#include <cstddef>
#include <tuple>

#include "gpu/cgbn_fp.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// Points whose coordinates are arrays of type Coordinates (Fp_model or Fp_model2); instantiated for those
// two only.
template <class Coordinates>
struct jacobian_points {
    Coordinates x;
    Coordinates y;
    Coordinates z;

    jacobian_points() = default;
    explicit jacobian_points(int count);

    void init(int count);
    void init_host(int count);
    void resize(int count);
    void resize_host(int count);
    void release();
    void release_host();

    cudaError_t copy_from_cpu(const jacobian_points& host, CudaStream stream);
    cudaError_t copy_from_gpu(const jacobian_points& src, CudaStream stream);
    // Unlike the coordinate arrays, this record is the host side: other's device coordinates, other's counts,
    // are copied into this record's host coordinates.
    cudaError_t copy_to_cpu(jacobian_points& other, CudaStream stream);
    cudaError_t clear(CudaStream stream);
};

#if !defined(__CUDACC__) && !defined(PELM_GPU_CUDA)

// The storage of x, y and z, for the host runtime's check of kernel arguments.
template <class Coordinates>
auto device_pointers(const jacobian_points<Coordinates>& points) {
    using Part = decltype(device_pointers(points.x));
    constexpr std::size_t part = std::tuple_size<Part>::value;
    std::array<const void*, 3 * part> all{};
    const Part parts[] = {device_pointers(points.x), device_pointers(points.y), device_pointers(points.z)};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t k = 0; k < part; ++k) {
            all[c * part + k] = parts[c][k];
        }
    }
    return all;
}

#endif

// Points of G1: base-field coordinates.
using alt_bn128_g1 = jacobian_points<Fp_model>;

// Points of G2: quadratic-extension coordinates.
using alt_bn128_g2 = jacobian_points<Fp_model2>;

}  // namespace gpu
