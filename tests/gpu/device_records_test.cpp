/*
 * Checks the records that hold arrays of 256-bit numbers on the host or the device: Fp_model,
 * Fp_model2 with two coefficient arrays, the G1 and G2 point records built from them, and the
 * plain gpu_buffer and gpu_meta blocks. Each test fills host arrays with distinct words and sends
 * them through the copy methods on one stream. It synchronises, then compares the words and
 * releases what it allocated. cuda_host::is_device_range tells device memory from host memory, and
 * an armed failure makes an unexpected free observable, so resizing and release are checked from
 * outside.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cuda_host/failure_injection.hpp"
#include "gpu/cgbn_alt_bn128_g1.hpp"
#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"

namespace {

// Fills a host array with numbers that differ in every limb and between arrays (tag).
void fill(gpu::Fp_model& host, uint32_t tag) {
    // Each word is tag * 1000003 + i * 17 + l; for tag 1, element 0 reads 1000003, 1000004 and so
    // on. Different tags keep the sent and received arrays apart.
    for (int i = 0; i < host._count; ++i) {
        for (int l = 0; l < 8; ++l) {
            host.mont_repr_data[i]._limbs[l] = tag * 1000003u + uint32_t(i) * 17u + uint32_t(l);
        }
    }
}

// Each element is 8 limbs of 32 bits, so count elements give count * 8 words; count may be less
// than the record holds.
std::vector<uint32_t> words(const gpu::Fp_model& host, int count) {
    std::vector<uint32_t> w(size_t(count) * 8);
    std::memcpy(w.data(), host.mont_repr_data, w.size() * sizeof(uint32_t));
    return w;
}

bool on_device(const gpu::Fp_model& f) {
    // Covers the whole span of _count elements; after release the tests expect false.
    return cuda_host::is_device_range(f.mont_repr_data, size_t(f._count) * sizeof(cgbn_mem_t<256>));
}

TEST(FpModel, RoundTripsThroughTheDeviceAndClears) {
    gpu::Fp_model host, back;
    host.init_host(5);
    back.init_host(5);
    fill(host, 1);
    gpu::Fp_model a(5), b(5);
    CudaStream stream;
    ASSERT_EQ(gpu::create_stream(&stream), cudaSuccess);
    // All three copies are queued on one stream, so the single sync before comparing covers them.
    EXPECT_EQ(a.copy_from_cpu(host, stream), cudaSuccess);
    EXPECT_EQ(b.copy_from_gpu(a, stream), cudaSuccess);
    EXPECT_EQ(b.copy_to_cpu(back, stream), cudaSuccess);
    gpu::sync(stream);
    EXPECT_EQ(words(back, 5), words(host, 5));
    EXPECT_EQ(b.clear(stream), cudaSuccess);
    EXPECT_EQ(b.copy_to_cpu(back, stream), cudaSuccess);
    gpu::sync(stream);
    // clear zeroes b's 5 elements, giving 40 zero words.
    EXPECT_EQ(words(back, 5), std::vector<uint32_t>(40, 0));
    gpu::release_stream(stream);
    a.release();
    b.release();
    host.release_host();
    back.release_host();
}

TEST(FpModel, CopiesMoveTheCountOfTheRecordCalled) {
    gpu::Fp_model host, back;
    host.init_host(4);
    back.init_host(4);
    fill(host, 2);
    fill(back, 3);
    const std::vector<uint32_t> untouched = words(back, 4);
    // d holds 2 elements against the host arrays' 4. Copies move d's count, so the first 16 words
    // arrive and the rest of back keeps its own fill.
    gpu::Fp_model d(2);
    d.copy_from_cpu(host, 0);
    d.copy_to_cpu(back, 0);
    gpu::sync(0);
    const std::vector<uint32_t> got = words(back, 4);
    const std::vector<uint32_t> sent = words(host, 4);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 16, sent.begin()));
    EXPECT_TRUE(std::equal(got.begin() + 16, got.end(), untouched.begin() + 16));

    gpu::Fp_model empty_device, empty_host;
    // Default-constructed records hold nothing, yet copying or clearing them still reports
    // cudaSuccess.
    EXPECT_EQ(empty_device.copy_from_cpu(empty_host, 0), cudaSuccess);
    EXPECT_EQ(empty_device.copy_to_cpu(empty_host, 0), cudaSuccess);
    EXPECT_EQ(empty_device.clear(0), cudaSuccess);
    d.release();
    host.release_host();
    back.release_host();
}

class FpModelResize : public ::testing::Test {
  protected:
    // Clears any armed failure even when a test stops early, so it cannot carry over into later
    // tests.
    void TearDown() override { cuda_host::clear_injected_failures(); }
};

TEST_F(FpModelResize, OnlyGrowsAndFreesOnlyWhatItHeld) {
    gpu::Fp_model f;
    // An empty record has nothing to free: a free here would end the test process.
    cuda_host::fail_call(cuda_host::Call::Free, 1, cudaErrorUnknown);
    f.resize(4);
    cuda_host::clear_injected_failures();
    EXPECT_EQ(f._count, 4);
    EXPECT_TRUE(on_device(f));
    cgbn_mem_t<256>* const held = f.mont_repr_data;
    // A smaller request keeps the block, and returning to 4 keeps the same pointer; only a request
    // above 4 reallocates.
    f.resize(2);
    f.resize(4);
    EXPECT_EQ(f._count, 4);
    EXPECT_EQ(f.mont_repr_data, held);
    f.resize(9);
    EXPECT_EQ(f._count, 9);
    EXPECT_TRUE(on_device(f));
    f.release();
    EXPECT_FALSE(on_device(f));

    gpu::Fp_model h;
    h.resize_host(3);
    EXPECT_EQ(h._count, 3);
    cgbn_mem_t<256>* const host_held = h.mont_repr_data;
    // On the host side the count also stays at 3 after a request for 1; the larger request for 6
    // replaces the block with host memory.
    h.resize_host(1);
    EXPECT_EQ(h.mont_repr_data, host_held);
    EXPECT_EQ(h._count, 3);
    h.resize_host(6);
    EXPECT_EQ(h._count, 6);
    EXPECT_FALSE(on_device(h));
    h.release_host();
}

TEST(FpModel2, ActsOnBothCoefficientArrays) {
    gpu::Fp_model2 host, back;
    host.init_host(3);
    back.init_host(3);
    fill(host.c0, 4);
    fill(host.c1, 5);
    gpu::Fp_model2 d;
    d.resize(3);
    EXPECT_TRUE(on_device(d.c0));
    EXPECT_TRUE(on_device(d.c1));
    d.copy_from_cpu(host, 0);
    d.copy_to_cpu(back, 0);
    gpu::sync(0);
    EXPECT_EQ(words(back.c0, 3), words(host.c0, 3));
    EXPECT_EQ(words(back.c1, 3), words(host.c1, 3));
    // clear acts on both arrays; c1 is checked here, where 3 elements give 24 zero words.
    d.clear(0);
    d.copy_to_cpu(back, 0);
    gpu::sync(0);
    EXPECT_EQ(words(back.c1, 3), std::vector<uint32_t>(24, 0));
    d.release();
    host.release_host();
    back.release_host();
}

TEST(PointRecords, G1CopyToCpuTakesTheDeviceSideAsArgument) {
    gpu::mcl_bn128_g1 host, back;
    host.init_host(2);
    back.init_host(2);
    fill(host.x, 6);
    fill(host.y, 7);
    fill(host.z, 8);
    gpu::mcl_bn128_g1 d(2), e(2);
    d.copy_from_cpu(host, 0);
    e.copy_from_gpu(d, 0);
    // Point records reverse Fp_model's form: copy_to_cpu is called on the host record with the
    // device record as its argument.
    back.copy_to_cpu(e, 0);
    gpu::sync(0);
    EXPECT_EQ(words(back.x, 2), words(host.x, 2));
    EXPECT_EQ(words(back.y, 2), words(host.y, 2));
    EXPECT_EQ(words(back.z, 2), words(host.z, 2));
    e.clear(0);
    back.copy_to_cpu(e, 0);
    gpu::sync(0);
    EXPECT_EQ(words(back.z, 2), std::vector<uint32_t>(16, 0));
    d.release();
    e.release();
    host.release_host();
    back.release_host();
}

TEST(PointRecords, G2RoundTripKeepsEveryComponent) {
    gpu::mcl_bn128_g2 host, back;
    host.init_host(3);
    back.init_host(3);
    gpu::Fp_model* const parts[] = {&host.x.c0, &host.x.c1, &host.y.c0, &host.y.c1, &host.z.c0, &host.z.c1};
    for (uint32_t k = 0; k < 6; ++k) {
        // Six tags give each of the six parts its own words, so a swapped component fails at its
        // own index k.
        fill(*parts[k], 10 + k);
    }
    gpu::mcl_bn128_g2 d;
    d.resize(3);
    d.copy_from_cpu(host, 0);
    back.copy_to_cpu(d, 0);
    gpu::sync(0);
    const gpu::Fp_model* const got[] = {&back.x.c0, &back.x.c1, &back.y.c0,
                                        &back.y.c1, &back.z.c0, &back.z.c1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(words(*got[k], 3), words(*parts[k], 3)) << k;
    }
    d.release();
    host.release_host();
    back.release_host();
}

TEST(GpuBuffer, ShrinkingKeepsStorageAndContentsGrowingDropsThem) {
    gpu::gpu_buffer host, device;
    host.resize_host(6);
    device.resize(6);
    EXPECT_EQ(device.total_n, 6);
    EXPECT_TRUE(cuda_host::is_device_range(device.ptr, 6 * 32));
    EXPECT_FALSE(cuda_host::is_device_range(host.ptr, 32));
    for (int i = 0; i < 6 * 8; ++i) {
        // ptr indexes 32-byte elements of eight limbs, and the words are numbered 1 to 48 in
        // order.
        host.ptr[i / 8]._limbs[i % 8] = uint32_t(i + 1);
    }
    device.copy_from_host(host, 0);

    cgbn_mem_t<256>* const held = device.ptr;
    // Shrinking keeps the pointer and total_n but sets n to 2, so copy_to_host moves only 16 words
    // and the rest of out stays zero.
    device.resize(2);
    EXPECT_EQ(device.ptr, held);
    EXPECT_EQ(device.n, 2);
    EXPECT_EQ(device.total_n, 6);
    gpu::gpu_buffer out;
    out.resize_host(6);
    std::memset(out.ptr, 0, 6 * 32);
    device.copy_to_host(out, 0);
    gpu::sync(0);
    for (int i = 0; i < 6 * 8; ++i) {
        EXPECT_EQ(out.ptr[i / 8]._limbs[i % 8], i < 16 ? uint32_t(i + 1) : 0u) << i;
    }

    // A request above total_n reallocates and raises both counts to 10.
    device.resize(10);
    EXPECT_EQ(device.total_n, 10);
    EXPECT_EQ(device.n, 10);
    EXPECT_TRUE(cuda_host::is_device_range(device.ptr, 10 * 32));

    std::vector<uint32_t> data = {5, 6, 7}, data_back(3, 0);
    // The raw-pointer forms take a count, here 3 to match the 3 words of data.
    device.copy_from_host(data.data(), 3, 0);
    device.copy_to_host(data_back.data(), 3, 0);
    gpu::sync(0);
    EXPECT_EQ(data_back, data);

    device.resize(0);
    // release after resize(0) still returns cudaSuccess, and ptr then names no device memory.
    EXPECT_EQ(device.release(), cudaSuccess);
    EXPECT_FALSE(cuda_host::is_device_range(device.ptr, 1));
    host.release_host();
    out.release_host();
}

TEST(GpuBuffer, PinnedResizeFollowsTheSameRules) {
    gpu::gpu_buffer b;
    b.resize_host(4);
    cgbn_mem_t<256>* const held = b.ptr;
    b.resize_host(3);
    EXPECT_EQ(b.ptr, held);
    EXPECT_EQ(b.n, 3);
    b.resize_host(8);
    EXPECT_EQ(b.total_n, 8);
    EXPECT_EQ(b.n, 8);
    b.release_host();
    // cudaFreeHost rejects the released pointer with cudaErrorInvalidValue. cudaGetLastError then
    // resets the runtime's sticky error so it does not show up in later checks.
    EXPECT_EQ(cudaFreeHost(b.ptr), cudaErrorInvalidValue);
    cudaGetLastError();
}

TEST(GpuMeta, GrowsOnlyAndIgnoresEmptyRequests) {
    gpu::gpu_meta m;
    // Sizes here are in bytes, not elements. A zero request on an empty record allocates nothing,
    // a request for 50 keeps the 100-byte block and its size, and 200 grows it.
    m.resize(0);
    EXPECT_EQ(m.ptr, nullptr);
    EXPECT_EQ(m.size, 0u);
    m.resize(100);
    EXPECT_EQ(m.size, 100u);
    void* const held = m.ptr;
    m.resize(50);
    EXPECT_EQ(m.ptr, held);
    EXPECT_EQ(m.size, 100u);
    m.resize(200);
    EXPECT_EQ(m.size, 200u);
    EXPECT_TRUE(cuda_host::is_device_range(m.ptr, 200));
    m.release();
    EXPECT_FALSE(cuda_host::is_device_range(m.ptr, 1));
}

}  // namespace
