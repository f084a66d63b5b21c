#pragma once

// Shared pieces of the bucket-kernel tests: device arrays filled from and read back into std::vector, point
// arrays of either group moved between libff points and the structure-of-arrays records, the curve
// arguments the point kernels take, deterministic test points and scalars, and the CPU window digit.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"
#include "gpu/low_func.hpp"
#include "gpu/low_prefix_sum2_func.hpp"
#include "gpu/low_prefix_sum_func.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "mcl/fp.hpp"

namespace msm_test {

using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;
using Fr = libff::mcl_bn128_Fr;

// count elements of T in device memory; optionally filled from a vector.
template <class T>
class DeviceArray {
  public:
    explicit DeviceArray(std::size_t count) : size_(count) {
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&ptr_), size_ * sizeof(T)), cudaSuccess);
        EXPECT_EQ(cudaMemsetAsync(ptr_, 0, size_ * sizeof(T), nullptr), cudaSuccess);
    }
    explicit DeviceArray(const std::vector<T>& values) : DeviceArray(values.size()) { write(values); }
    ~DeviceArray() { cudaFree(ptr_); }
    DeviceArray(const DeviceArray&) = delete;
    DeviceArray& operator=(const DeviceArray&) = delete;

    T* get() const { return ptr_; }

    void write(const std::vector<T>& values) {
        ASSERT_LE(values.size(), size_);
        EXPECT_EQ(
            cudaMemcpyAsync(ptr_, values.data(), values.size() * sizeof(T), cudaMemcpyHostToDevice, nullptr),
            cudaSuccess);
    }

    std::vector<T> read() const {
        std::vector<T> values(size_);
        EXPECT_EQ(cudaMemcpyAsync(values.data(), ptr_, size_ * sizeof(T), cudaMemcpyDeviceToHost, nullptr),
                  cudaSuccess);
        EXPECT_EQ(cudaStreamSynchronize(nullptr), cudaSuccess);
        return values;
    }

  private:
    std::size_t size_;
    T* ptr_ = nullptr;
};

// The coordinate arrays of a device point record, in the order of the host point's 32-byte coordinates.
inline std::array<gpu::Fp_model*, 3> coordinates(gpu::mcl_bn128_g1& points) {
    return {&points.x, &points.y, &points.z};
}

inline std::array<gpu::Fp_model*, 6> coordinates(gpu::mcl_bn128_g2& points) {
    return {&points.x.c0, &points.x.c1, &points.y.c0, &points.y.c1, &points.z.c0, &points.z.c1};
}

template <class Host>
struct DeviceOf;
template <>
struct DeviceOf<G1> {
    typedef gpu::mcl_bn128_g1 type;
};
template <>
struct DeviceOf<G2> {
    typedef gpu::mcl_bn128_g2 type;
};

// An array of points of the host type's group in device memory, zero-filled at construction.
template <class Host>
class DevicePoints {
  public:
    typedef typename DeviceOf<Host>::type Device;

    explicit DevicePoints(int count) : count_(count) {
        points_.init(count);
        for (gpu::Fp_model* c : coordinates(points_)) {
            EXPECT_EQ(cudaMemsetAsync(c->mont_repr_data, 0, std::size_t(count) * 32, nullptr), cudaSuccess);
        }
    }
    explicit DevicePoints(const std::vector<Host>& values) : DevicePoints(int(values.size())) {
        write(values, 0);
    }
    ~DevicePoints() { points_.release(); }
    DevicePoints(const DevicePoints&) = delete;
    DevicePoints& operator=(const DevicePoints&) = delete;

    const Device& get() const { return points_; }

    // values into elements at, at + 1, ...
    void write(const std::vector<Host>& values, int at) {
        ASSERT_LE(at + int(values.size()), count_);
        int k = 0;
        for (gpu::Fp_model* c : coordinates(points_)) {
            std::vector<cgbn_mem_t<256>> column(values.size());
            for (std::size_t i = 0; i < values.size(); ++i) {
                std::memcpy(&column[i], reinterpret_cast<const char*>(&values[i]) + 32 * k, 32);
            }
            EXPECT_EQ(cudaMemcpyAsync(c->mont_repr_data + at, column.data(), column.size() * 32,
                                      cudaMemcpyHostToDevice, nullptr),
                      cudaSuccess);
            ++k;
        }
    }

    std::vector<Host> read() const { return read(0, count_); }

    std::vector<Host> read(int from, int count) const {
        std::vector<Host> values(static_cast<std::size_t>(count));
        int k = 0;
        for (gpu::Fp_model* c : coordinates(const_cast<Device&>(points_))) {
            std::vector<cgbn_mem_t<256>> column(values.size());
            EXPECT_EQ(cudaMemcpyAsync(column.data(), c->mont_repr_data + from, column.size() * 32,
                                      cudaMemcpyDeviceToHost, nullptr),
                      cudaSuccess);
            EXPECT_EQ(cudaStreamSynchronize(nullptr), cudaSuccess);
            for (std::size_t i = 0; i < values.size(); ++i) {
                std::memcpy(reinterpret_cast<char*>(&values[i]) + 32 * k, &column[i], 32);
            }
            ++k;
        }
        return values;
    }

  private:
    int count_;
    Device points_;
};

// One element of a host value in a fresh one-element device array.
template <class Value>
gpu::Fp_model device_element(const Value& v) {
    static_assert(sizeof(Value) == 32, "one 256-bit number");
    gpu::Fp_model f(1);
    EXPECT_EQ(cudaMemcpyAsync(f.mont_repr_data, &v, 32, cudaMemcpyHostToDevice, nullptr), cudaSuccess);
    return f;
}

// The base-field and curve arguments of the point kernels for the group of Host, from the pairing layer.
template <class Host>
struct CurveArgs;

template <>
struct CurveArgs<G1> {
    gpu::Fp_model one, p, a;
    int specialA = mcl::bn::G1::specialA_;
    int mode = mcl::bn::G1::mode_;
    uint64_t rp = mcl::bn::Fp::params().rp;

    CurveArgs()
        : one(device_element(mcl::bn::Fp::one())),
          p(device_element(mcl::bn::Fp::params().p)),
          a(device_element(mcl::bn::G1::a_)) {}
    ~CurveArgs() {
        one.release();
        p.release();
        a.release();
    }
    CurveArgs(const CurveArgs&) = delete;
    CurveArgs& operator=(const CurveArgs&) = delete;
};

template <>
struct CurveArgs<G2> {
    gpu::Fp_model one, p;
    gpu::Fp_model2 a;
    int specialA = mcl::bn::G2::specialA_;
    int mode = mcl::bn::G2::mode_;
    uint64_t rp = mcl::bn::Fp::params().rp;

    CurveArgs() : one(device_element(mcl::bn::Fp::one())), p(device_element(mcl::bn::Fp::params().p)) {
        a.c0 = device_element(mcl::bn::G2::a_.c0);
        a.c1 = device_element(mcl::bn::G2::a_.c1);
    }
    ~CurveArgs() {
        one.release();
        p.release();
        a.release();
    }
    CurveArgs(const CurveArgs&) = delete;
    CurveArgs& operator=(const CurveArgs&) = delete;
};

// The launchers of one group under common names, with the group's curve arguments filled in; the spacing
// of bucket b in the bucket array.
template <class Host>
struct Launchers;

template <>
struct Launchers<G1> {
    static constexpr int kSpacing = 1;
    typedef gpu::mcl_bn128_g1 P;

    static void split(const P& data, const P& out, const cgbn_mem_t<256>* e, int c, int k, int n, int* starts,
                      int* ends, int* tmp) {
        gpu::mcl_split_to_bucket(data, out, false, nullptr, e, c, k, n, starts, ends, tmp, nullptr);
    }
    static void reduce(const P& data, int* starts, int* ends, int* ids, int* instances, const P& buckets,
                       int bucket_num, int data_size, const P& t_zero, const CurveArgs<G1>& a) {
        gpu::mcl_bucket_reduce_sum(data, starts, ends, ids, instances, buckets, bucket_num, data_size, t_zero,
                                   a.one, a.p, a.a, a.specialA, a.mode, a.rp, nullptr);
    }
    static void reverse(const P& in, const P& out, int n, int offset) {
        gpu::mcl_reverse(in, out, n, offset, nullptr);
    }
    static void prefix_sum(const P& data, const P& sums, const P& sums2, int n, const CurveArgs<G1>& a) {
        gpu::mcl_prefix_sum(data, sums, sums2, n, a.one, a.p, a.a, a.specialA, a.mode, a.rp, nullptr);
    }
    static void fold(const P& data, const P& out, uint32_t n, const CurveArgs<G1>& a) {
        gpu::mcl_bn128_g1_reduce_sum2(data, out, n, a.one, a.p, a.a, a.specialA, a.mode, a.rp, nullptr);
    }
};

template <>
struct Launchers<G2> {
    static constexpr int kSpacing = 1;
    typedef gpu::mcl_bn128_g2 P;

    static void split(const P& data, const P& out, const cgbn_mem_t<256>* e, int c, int k, int n, int* starts,
                      int* ends, int* tmp) {
        gpu::mcl_split_to_bucket_g2(data, out, false, nullptr, e, c, k, n, starts, ends, tmp, nullptr);
    }
    static void reduce(const P& data, int* starts, int* ends, int* ids, int* instances, const P& buckets,
                       int bucket_num, int data_size, const P& t_zero, const CurveArgs<G2>& a) {
        gpu::mcl_bucket_reduce_sum_g2(data, starts, ends, ids, instances, buckets, bucket_num, data_size,
                                      t_zero, a.one, a.p, a.a, a.specialA, a.mode, a.rp, nullptr);
    }
    static void reverse(const P& in, const P& out, int n, int offset) {
        gpu::mcl_reverse_g2(in, out, n, offset, nullptr);
    }
    static void prefix_sum(const P& data, const P& sums, const P& sums2, int n, const CurveArgs<G2>& a) {
        gpu::mcl_prefix_sum_g2(data, sums, sums2, n, a.one, a.p, a.a, a.specialA, a.mode, a.rp, nullptr);
    }
    static void fold(const P& data, const P& out, uint32_t n, const CurveArgs<G2>& a) {
        gpu::mcl_bn128_g2_reduce_sum2(data, out, n, a.one, a.p, a.a, a.specialA, a.mode, a.rp, nullptr);
    }
};

// Byte equality of points (the same Jacobian coordinates).
template <class Host>
bool same_point_bytes(const Host& a, const Host& b) {
    return std::memcmp(&a, &b, sizeof(Host)) == 0;
}

// count points of the group: the multiples 3·G, 5·G, 7·G, ... of the generator as the complete addition
// leaves them (z not one), every third normalised (z one), so both addition paths occur.
template <class Host>
std::vector<Host> test_points(int count) {
    std::vector<Host> points;
    const Host g = Host::one();
    const Host two_g = g.dbl();
    Host next = g + two_g;
    for (int i = 0; i < count; ++i) {
        Host p = next;
        if (i % 3 == 0) {
            p.to_affine_coordinates();
        }
        points.push_back(p);
        next = next + two_g;
    }
    return points;
}

// The group sum of points, zero for none.
template <class Host>
Host sum_of(const std::vector<Host>& points) {
    Host s = Host::zero();
    for (const Host& p : points) {
        s = s + p;
    }
    return s;
}

// k·P for a small non-negative k, by double-and-add.
template <class Host>
Host times(const Host& p, uint64_t k) {
    Host r = Host::zero();
    for (int bit = 63; bit >= 0; --bit) {
        r = r.dbl();
        if ((k >> bit) & 1) {
            r = r + p;
        }
    }
    return r;
}

// A canonical scalar below r as four 64-bit limbs, least significant first.
inline cgbn_mem_t<256> canonical(const Fr& x) {
    cgbn_mem_t<256> m;
    const libff::bigint<4> b = x.as_bigint();
    std::memcpy(&m, b.data, 32);
    return m;
}

inline cgbn_mem_t<256> montgomery(const Fr& x) {
    cgbn_mem_t<256> m;
    std::memcpy(&m, x.mont_repr.data, 32);
    return m;
}

inline bool same_bytes(const cgbn_mem_t<256>& a, const cgbn_mem_t<256>& b) {
    return std::memcmp(&a, &b, 32) == 0;
}

// Bit i of a 256-bit number.
inline unsigned bit_of(const cgbn_mem_t<256>& e, int i) {
    return i < 256 ? (e._limbs[i / 32] >> (i % 32)) & 1u : 0u;
}

// The c-bit digit at bit k·c, read bit by bit.
inline uint32_t digit_of(const cgbn_mem_t<256>& e, int c, int k) {
    uint32_t d = 0;
    for (int j = c - 1; j >= 0; --j) {
        d = d << 1 | bit_of(e, k * c + j);
    }
    return d;
}

// A random scalar below r, uniformly enough for tests.
inline Fr random_scalar(std::mt19937_64& rng) {
    libff::bigint<4> b;
    for (int i = 0; i < 4; ++i) {
        b.data[i] = rng();
    }
    b.data[3] >>= 3;
    return Fr(b);
}

}  // namespace msm_test
