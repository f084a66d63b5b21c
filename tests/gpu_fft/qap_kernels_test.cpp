// The pointwise QAP launchers against the same formulas computed with the host scalar field, with sentinel
// entries that show which elements a kernel must leave alone or never read.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/cuda_portable.hpp"
#include "gpu/gpu_support.hpp"
#include "gpu/qap_kernels.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain_aux.hpp"
#include "tests/gpu_fft/gpu_staged_fft.hpp"

namespace {

using gpu_fft_test::DeviceArray;
using gpu_fft_test::DeviceFrArray;
using gpu_fft_test::DeviceModulus;
using gpu_fft_test::first_difference;
using gpu_fft_test::Fr;
using gpu_fft_test::random_scalars;

// The n values cover zero, one, both sides of 64, and all but the last of the 150 entries. Every
// entry from n onward must keep its uploaded value.
TEST(ElementwiseMulScalar, ScalesTheFirstNEntriesOnly) {
    const DeviceModulus modulus;
    const std::vector<Fr> values = random_scalars(150, 20);
    const Fr s = random_scalars(1, 21)[0];
    // Fr(5) sits right after s, so a kernel that took its scalar from any entry but the first
    // would produce wrong products.
    const DeviceFrArray sconst(std::vector<Fr>{s, Fr(5)});
    for (const uint32_t n : {0u, 1u, 64u, 65u, 149u}) {
        // Uploaded afresh for each n because the launcher scales data in place.
        const DeviceFrArray data(values);
        gpu::alt_bn128_g1_elementwise_mul_scalar(data.get(), sconst.get(), n, modulus.get(), Fr::inv);
        std::vector<Fr> expected = values;
        for (uint32_t i = 0; i < n; ++i) {
            expected[i] *= s;
        }
        EXPECT_EQ(first_difference(data.download(), expected), "") << "n = " << n;
    }
}

TEST(CalcXor, WritesThePowersFromOffsetToOffsetPlusNMinus2) {
    const DeviceModulus modulus;
    const Fr g = Fr::multiplicative_generator;
    const DeviceFrArray d_g(std::vector<Fr>{g});
    const DeviceFrArray d_one(std::vector<Fr>{Fr::one()});
    // Every entry the launcher must not write starts as -7 and must still be -7 afterwards.
    const Fr sentinel(-7);

    struct Case {
        int n;
        int offset;
        int bits;
    };
    // n = 1 writes nothing; offset 0 starts with g^0 = one; 3 bits keep e mod 8 of e = 1 .. 20; 64 bits give
    // the whole exponent, large ones included.
    for (const Case& c : {Case{1, 1, 64}, Case{0, 1, 64}, Case{9, 0, 64}, Case{21, 1, 3}, Case{130, 1, 64},
                          Case{5, 1000000, 64}}) {
        // The size leaves two sentinels past the last written index offset + n - 2. For n = 9 and
        // offset 0, entries 0 .. 7 get g^0 .. g^7 while entries 8 and 9 stay -7. For offset
        // 1000000 the entries below the offset must also stay untouched.
        const size_t size = size_t(c.offset + c.n + 1);
        const DeviceFrArray table(std::vector<Fr>(size, sentinel));
        gpu::calc_xor(table.get(), c.n, c.offset, d_g.get(), d_one.get(), modulus.get(), Fr::inv, c.bits);
        std::vector<Fr> expected(size, sentinel);
        for (int e = c.offset; e <= c.offset + c.n - 2; ++e) {
            // Below 64 bits the exponent is reduced mod 2^bits: with 3 bits, e = 13 expects g^5.
            // For n = 0 or 1 the loop runs from offset to something smaller, so nothing is
            // expected to change.
            expected[size_t(e)] = g ^ static_cast<unsigned long>(c.bits < 64 ? e % (1 << c.bits) : e);
        }
        EXPECT_EQ(first_difference(table.download(), expected), "")
            << "n = " << c.n << ", offset " << c.offset;
    }
}

TEST(Multiply, ScalesEntryZeroByCAloneAndNeverReadsTableEntryZero) {
    const DeviceModulus modulus;
    const size_t size = 100;
    const std::vector<Fr> values = random_scalars(size, 30);
    std::vector<Fr> table = random_scalars(size, 31);
    table[0] = Fr::zero();  // would zero entry 0 if it were read
    const DeviceFrArray d_table(table);
    const Fr c = random_scalars(1, 32)[0];
    const DeviceFrArray d_c(std::vector<Fr>{c});
    // The expected values use table[i] whatever the offset, so both offsets must read the table at
    // the element's own index.
    for (const int offset : {1, 7}) {
        for (const int n : {0, 1, 70}) {
            const DeviceFrArray data(values);
            gpu::multiply(data.get(), d_table.get(), n, offset, d_c.get(), modulus.get(), Fr::inv);
            std::vector<Fr> expected = values;
            for (int i = 0; i < n; ++i) {
                // For example, entry 3 becomes values[3]·c·table[3], while entry 0 becomes
                // values[0]·c. That way, reading the zeroed table[0] would show as a zero.
                expected[size_t(i)] *= i == 0 ? c : c * table[size_t(i)];
            }
            EXPECT_EQ(first_difference(data.download(), expected), "")
                << "n = " << n << ", offset " << offset;
        }
    }
}

TEST(CalcH, DividesABMinusCByTheFirstEntryOfZInverse) {
    const DeviceModulus modulus;
    const size_t size = 80;
    const std::vector<Fr> a = random_scalars(size, 40), b = random_scalars(size, 41),
                          c = random_scalars(size, 42);
    const Fr z_inv = random_scalars(1, 43)[0];
    // Z's second entry is zero, so a kernel that took the divisor from anything but entry 0 would
    // write zeros instead of the expected quotients.
    const DeviceFrArray A(a), B(b), C(c), Z(std::vector<Fr>{z_inv, Fr::zero()});
    const Fr sentinel(-3);
    for (const int n : {0, 1, 77}) {
        const DeviceFrArray out(std::vector<Fr>(size, sentinel));
        gpu::calc_H(A.get(), B.get(), C.get(), out.get(), Z.get(), n, nullptr, modulus.get(), Fr::inv);
        std::vector<Fr> expected(size, sentinel);
        for (int i = 0; i < n; ++i) {
            expected[size_t(i)] = (a[size_t(i)] * b[size_t(i)] - c[size_t(i)]) * z_inv;
        }
        EXPECT_EQ(first_difference(out.download(), expected), "") << "n = " << n;
    }
    // In place over C, as the pointwise form allows.
    gpu::calc_H(A.get(), B.get(), C.get(), C.get(), Z.get(), int(size), nullptr, modulus.get(), Fr::inv);
    // The in-place run covers all 80 entries and is checked against the host copy of c taken
    // before C was overwritten.
    const std::vector<Fr> in_place = C.download();
    for (size_t i = 0; i < size; ++i) {
        EXPECT_EQ(in_place[i], (a[i] * b[i] - c[i]) * z_inv) << i;
    }
}

// The fused launcher and the two-step form must each equal libfqfft's host routine. The two-step
// form is calc_xor building g^1 .. g^(n-1) from offset 1, then multiply scaling entry i by c·g^i.
// Both act on n + 1 entries.
TEST(MultiplyByCosetAndConstant, EqualsTheHostCosetShiftAndTheTableForm) {
    const DeviceModulus modulus;
    const unsigned n = 300;
    const std::vector<Fr> values = random_scalars(n + 1, 50);
    const Fr g = Fr::multiplicative_generator;
    const Fr c = random_scalars(1, 51)[0];
    const DeviceFrArray d_g(std::vector<Fr>{g}), d_c(std::vector<Fr>{c}), d_one(std::vector<Fr>{Fr::one()});

    std::vector<Fr> expected = values;
    libfqfft::_multiply_by_coset_and_constant(n, expected, g, c);

    const DeviceFrArray fused(values);
    gpu::multiply_by_coset_and_constant(fused.get(), int(n), d_g.get(), d_c.get(), d_one.get(), modulus.get(),
                                        Fr::inv, 64);
    EXPECT_EQ(first_difference(fused.download(), expected), "");

    // calc_xor fills entries 1 .. n - 1 only. Entry 0 keeps its initial value, which multiply does
    // not read, so entry 0 of the data is scaled by c alone.
    const DeviceFrArray table(std::vector<Fr>(n + 1));
    const DeviceFrArray shifted(values);
    gpu::calc_xor(table.get(), int(n), 1, d_g.get(), d_one.get(), modulus.get(), Fr::inv, 64);
    gpu::multiply(shifted.get(), table.get(), int(n), 1, d_c.get(), modulus.get(), Fr::inv);
    EXPECT_EQ(first_difference(shifted.download(), expected), "");
}

// The expectations follow first + (int32(second - first) + 1) / 2 in wrapping 32-bit arithmetic,
// with division truncating toward zero. {10, 21} gives (11 + 1) / 2 = 6, so 16. {10, 6} gives (-4
// + 1) / 2 = -1, so 9. {5, 0x80000004} has span 0x7FFFFFFF, whose + 1 wraps to INT_MIN and halves
// to -2^30.
TEST(UpdateSeconds, MovesEachSecondHalfwayTowardItsFirstRoundingTheSignedSpanTowardZero) {
    struct Case {
        uint32_t first, second, expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},
        {0, 1, 1},
        {0, 2, 1},
        {10, 20, 15},
        {10, 21, 16},
        {10, 9, 10},
        {10, 5, 8},
        {10, 6, 9},
        {7, 0, 4},
        {0, 0xFFFFFFFFu, 0},
        {5, 0x80000004u, 5u + uint32_t(int32_t(0x80000000u) / 2)},
        {0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFFF8u},
    };
    std::vector<uint32_t> firsts, seconds;
    for (const Case& c : cases) {
        firsts.push_back(c.first);
        seconds.push_back(c.second);
    }
    seconds.push_back(12345);  // beyond n: untouched
    firsts.push_back(0);
    const DeviceArray<uint32_t> d_firsts(firsts), d_seconds(seconds);
    // One block of 64 threads covers the 12 cases. n is cases.size(), so the extra 13th entry lies
    // past n.
    GPU_LAUNCH(gpu::kernel_update_seconds, 1, 64, nullptr, d_firsts.at(0), d_seconds.at(0),
               int(cases.size()));
    const std::vector<uint32_t> result = d_seconds.download();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(result[i], cases[i].expected) << cases[i].first << ", " << cases[i].second;
    }
    EXPECT_EQ(result.back(), 12345u);
}

// warm_up and an empty kernel launch must leave device 0 current and no pending runtime error, as
// read by cudaGetLastError.
TEST(WarmUp, SelectsDeviceZeroAndLeavesNoError) {
    gpu::warm_up();
    GPU_LAUNCH(gpu::kernel_warmup, 1, 64, nullptr);
    int device = -1;
    EXPECT_EQ(cudaGetDevice(&device), cudaSuccess);
    EXPECT_EQ(device, 0);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
}

}  // namespace
