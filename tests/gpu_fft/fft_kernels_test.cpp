// The FFT launchers one level at a time on small hand-made plans, against the butterfly formulas computed
// with the host scalar field.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/fft_kernels.hpp"
#include "tests/gpu_fft/gpu_staged_fft.hpp"

namespace {

using gpu_fft_test::DeviceArray;
using gpu_fft_test::DeviceFrArray;
using gpu_fft_test::DeviceModulus;
using gpu_fft_test::first_difference;
using gpu_fft_test::Fr;
using gpu_fft_test::random_scalars;

TEST(FftCopy, GathersEachBlocksStridedInputsIntoConsecutiveOutputs) {
    std::vector<Fr> input;
    for (long i = 0; i < 16; ++i) {
        input.push_back(Fr(100 + i));
    }
    const DeviceFrArray in(input);
    const DeviceFrArray out(std::vector<Fr>(16, Fr(-1)));
    // Two blocks of radix 4 with different strides, and a third that the count leaves out.
    const DeviceArray<int> in_offsets({1, 2, 0});
    const DeviceArray<int> out_offsets({8, 0, 4});
    const DeviceArray<int> strides({3, 4, 1});

    gpu::fft_copy(in.get(), out.get(), in_offsets.at(0), out_offsets.at(0), strides.at(0), 2, 4);

    std::vector<Fr> expected(16, Fr(-1));
    for (int j = 0; j < 4; ++j) {
        expected[size_t(8 + j)] = input[size_t(1 + 3 * j)];
        expected[size_t(0 + j)] = input[size_t(2 + 4 * j)];
    }
    EXPECT_EQ(first_difference(out.download(), expected), "");

    gpu::fft_copy(in.get(), out.get(), in_offsets.at(2), out_offsets.at(2), strides.at(2), 0, 4);
    EXPECT_EQ(first_difference(out.download(), expected), "") << "a count of zero copies nothing";
}

// One radix-2 block of length L at offset b, as the kernel defines it.
void radix2_block(std::vector<Fr>& x, size_t b, size_t L, const std::vector<Fr>& w, size_t w_offset) {
    for (size_t j = 0; j < L; ++j) {
        const Fr t = j == 0 ? x[b + L] : w[w_offset + j] * x[b + L + j];
        const Fr u = x[b + j];
        x[b + L + j] = u - t;
        x[b + j] = u + t;
    }
}

TEST(Butterfly2, CombinesEachBlockWithItsTwiddlesAndOnlySumsAtLengthOne) {
    const DeviceModulus modulus;
    const std::vector<Fr> twiddles = random_scalars(9, 7);
    const DeviceFrArray d_twiddles(twiddles);
    const std::vector<Fr> values = random_scalars(16, 8);
    const DeviceArray<int> unused_strides({0, 0, 0, 0});

    struct Case {
        uint32_t length;
        std::vector<int> out_offsets;
        int twiddle_offset;
    };
    // Length 1: sums and differences of neighbours, the random twiddles never read. Length 3: blocks at 10
    // and 2 with the table from entry 5, the other elements untouched.
    for (const Case& c : {Case{1, {0, 2, 6, 14}, 4}, Case{3, {10, 2}, 5}}) {
        const DeviceFrArray out(values);
        const DeviceArray<int> out_offsets(c.out_offsets);
        gpu::butterfly_2(out.get(), d_twiddles.get(), c.twiddle_offset, unused_strides.at(0), c.length,
                         out_offsets.at(0), int(c.out_offsets.size()), nullptr, modulus.get(), Fr::inv);
        std::vector<Fr> expected = values;
        for (const int b : c.out_offsets) {
            radix2_block(expected, size_t(b), c.length, twiddles, size_t(c.twiddle_offset));
        }
        EXPECT_EQ(first_difference(out.download(), expected), "") << "length " << c.length;
    }
}

// Butterfly j of a radix-4 block of length L at offset b; the three twiddles are read for every j.
void radix4_butterfly(std::vector<Fr>& x, size_t b, size_t j, size_t L, const std::vector<Fr>& w,
                      size_t w_offset, size_t w_len) {
    const Fr J = w[w_offset + w_len - 1];
    const Fr t1 = w[w_offset + 3 * j] * x[b + j + L];
    const Fr t2 = w[w_offset + 3 * j + 1] * x[b + j + 2 * L];
    const Fr t3 = w[w_offset + 3 * j + 2] * x[b + j + 3 * L];
    const Fr x0 = x[b + j];
    const Fr a = x0 + t2, s = t1 + t3, d = x0 - t2, e = J * (t1 - t3);
    x[b + j] = a + s;
    x[b + j + L] = d - e;
    x[b + j + 2 * L] = a - s;
    x[b + j + 3 * L] = d + e;
}

TEST(Butterfly4, GivesEveryButterflyItsThreeTwiddlesAndTheQuarterTurnOfTheTable) {
    const DeviceModulus modulus;
    // Random tables: the entries for j = 0 are not one, so skipping them would show.
    const std::vector<Fr> twiddles = random_scalars(20, 9);
    const DeviceFrArray d_twiddles(twiddles);
    const std::vector<Fr> values = random_scalars(40, 10);
    const DeviceArray<int> unused_strides({0, 0, 0});

    struct Case {
        uint32_t length;
        std::vector<int> out_offsets;
        int twiddles_len;
        int twiddle_offset;
    };
    for (const Case& c : {Case{1, {0, 4, 36}, 4, 16}, Case{2, {24, 8}, 7, 2}, Case{3, {12}, 10, 10}}) {
        const DeviceFrArray out(values);
        const DeviceArray<int> out_offsets(c.out_offsets);
        gpu::butterfly_4(out.get(), d_twiddles.get(), c.twiddles_len, c.twiddle_offset, unused_strides.at(0),
                         c.length, out_offsets.at(0), int(c.out_offsets.size()), nullptr, modulus.get(),
                         Fr::inv);
        std::vector<Fr> expected = values;
        for (const int b : c.out_offsets) {
            for (size_t j = 0; j < c.length; ++j) {
                radix4_butterfly(expected, size_t(b), j, c.length, twiddles, size_t(c.twiddle_offset),
                                 size_t(c.twiddles_len));
            }
        }
        EXPECT_EQ(first_difference(out.download(), expected), "") << "length " << c.length;
    }
}

TEST(Butterflies, ComputeNothingForACountOfZero) {
    const DeviceModulus modulus;
    const DeviceFrArray twiddles(random_scalars(8, 11));
    const std::vector<Fr> values = random_scalars(8, 12);
    const DeviceFrArray out(values);
    const DeviceArray<int> zeros({0});
    gpu::butterfly_2(out.get(), twiddles.get(), 0, zeros.at(0), 4, zeros.at(0), 0, nullptr, modulus.get(),
                     Fr::inv);
    gpu::butterfly_4(out.get(), twiddles.get(), 7, 0, zeros.at(0), 2, zeros.at(0), 0, nullptr, modulus.get(),
                     Fr::inv);
    EXPECT_EQ(out.download(), values);
}

}  // namespace
