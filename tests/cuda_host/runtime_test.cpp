/*
 * Checks the host implementation of the CUDA runtime API. The tests cover copies and fills on
 * streams with bounds checks, zero sizes, stream handles, and the device count and compute
 * capability read from PELM_HOST_DEVICES and PELM_HOST_COMPUTE_CAPABILITY. They also cover
 * per-thread device selection, attributes, scheduling flags, device reset and error texts. Each
 * refused call returns its error and also leaves it as the thread's last error, which a read
 * clears. Fixtures that set environment variables unset them in TearDown so other tests see the
 * defaults.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "cuda_host/runtime.hpp"
#include "tests/cuda_host/fresh_runtime.hpp"

namespace {

class Memory : public FreshRuntime<> {};

TEST_F(Memory, CopiesInEveryDirectionAndFillsOnStreams) {
    cudaStream_t stream;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    std::vector<std::uint8_t> source(1000), back(1000, 0xee);
    // iota on bytes wraps, so the source repeats 0 to 255.
    std::iota(source.begin(), source.end(), 0);
    void *a = nullptr, *b = nullptr, *pinned = nullptr;
    ASSERT_EQ(cudaMalloc(&a, 1000), cudaSuccess);
    ASSERT_EQ(cudaMalloc(&b, 1000), cudaSuccess);
    ASSERT_EQ(cudaMallocHost(&pinned, 1000), cudaSuccess);

    // The data passes through host, device, device, pinned and back to host. back starts as 0xee
    // so that any byte left unwritten would differ.
    EXPECT_EQ(cudaMemcpyAsync(a, source.data(), 1000, cudaMemcpyHostToDevice, stream), cudaSuccess);
    EXPECT_EQ(cudaMemcpyAsync(b, a, 1000, cudaMemcpyDeviceToDevice, stream), cudaSuccess);
    EXPECT_EQ(cudaMemcpyAsync(pinned, b, 1000, cudaMemcpyDeviceToHost, stream), cudaSuccess);
    EXPECT_EQ(cudaMemcpyAsync(back.data(), pinned, 1000, cudaMemcpyHostToHost, stream), cudaSuccess);
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    EXPECT_EQ(back, source);

    // The direction inferred from the pointers, and a fill of part of an allocation.
    EXPECT_EQ(cudaMemsetAsync(static_cast<std::uint8_t*>(a) + 10, 0, 20, stream), cudaSuccess);
    // cudaMemcpyDefault takes the direction from the pointers. The device-wide synchronise waits
    // for both the stream and the null stream.
    EXPECT_EQ(cudaMemcpyAsync(back.data(), a, 1000, cudaMemcpyDefault, nullptr), cudaSuccess);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    for (int i = 0; i < 1000; ++i) {
        // Only bytes 10 to 29 were zeroed; the rest still match the source.
        EXPECT_EQ(back[i], (i >= 10 && i < 30) ? 0 : source[i]) << i;
    }

    EXPECT_EQ(cudaFree(a), cudaSuccess);
    EXPECT_EQ(cudaFree(b), cudaSuccess);
    EXPECT_EQ(cudaFreeHost(pinned), cudaSuccess);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
}

TEST_F(Memory, ZeroSizesSucceedWithoutStorage) {
    // Presetting p to 1 shows that a zero-size allocation writes nullptr and does not just leave p
    // untouched.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(cudaMalloc(&p, 0), cudaSuccess);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(cudaMemcpyAsync(nullptr, nullptr, 0, cudaMemcpyHostToDevice, nullptr), cudaSuccess);
    EXPECT_EQ(cudaMemsetAsync(nullptr, 0, 0, nullptr), cudaSuccess);
    EXPECT_EQ(cudaFree(nullptr), cudaSuccess);
    EXPECT_EQ(cudaFreeHost(nullptr), cudaSuccess);
}

TEST_F(Memory, AccessOutsideADeviceAllocationFailsAndIsTheLastError) {
    void* d = nullptr;
    ASSERT_EQ(cudaMalloc(&d, 64), cudaSuccess);
    std::vector<std::uint8_t> host(128);
    auto* bytes = static_cast<std::uint8_t*>(d);
    struct Case {
        const char* what;
        cudaError_t status;
    };
    // Each call runs while the array is built, in order. Every case reaches byte 64 or beyond, or
    // uses the wrong kind of memory. For example, 33 bytes from offset 32 end at 65, and a 5-byte
    // fill at 60 ends at 65.
    const Case cases[] = {
        {"copy past the end", cudaMemcpyAsync(bytes + 1, host.data(), 64, cudaMemcpyHostToDevice, nullptr)},
        {"read past the end", cudaMemcpyAsync(host.data(), bytes, 65, cudaMemcpyDeviceToHost, nullptr)},
        {"host memory as device",
         cudaMemcpyAsync(host.data(), host.data() + 64, 8, cudaMemcpyDeviceToHost, nullptr)},
        {"device to device past the end",
         cudaMemcpyAsync(bytes, bytes + 32, 33, cudaMemcpyDeviceToDevice, nullptr)},
        {"fill past the end", cudaMemsetAsync(bytes + 60, 0, 5, nullptr)},
        {"fill of host memory", cudaMemsetAsync(host.data(), 0, 5, nullptr)},
        {"free of an inner pointer", cudaFree(bytes + 8)},
        {"free of host memory", cudaFree(host.data())},
        {"pinned free of device memory", cudaFreeHost(d)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, cudaErrorInvalidValue) << c.what;
    }
    // 7 is outside the copy kinds 0 to 4, and it replaces the earlier invalid-value errors as the
    // last error.
    EXPECT_EQ(cudaMemcpyAsync(bytes, host.data(), 4, cudaMemcpyKind(7), nullptr),
              cudaErrorInvalidMemcpyDirection);
    // Peeking leaves the error set, reading it clears it, so the second read gives success.
    EXPECT_EQ(cudaPeekAtLastError(), cudaErrorInvalidMemcpyDirection);
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidMemcpyDirection);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(cudaFree(d), cudaSuccess);
    // A second free of the same pointer is refused.
    EXPECT_EQ(cudaFree(d), cudaErrorInvalidValue);
}

class Streams : public FreshRuntime<> {};

TEST_F(Streams, DestroyedOrUnknownHandlesAreRefused) {
    cudaStream_t stream;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(cudaStreamDestroy(nullptr), cudaErrorInvalidResourceHandle);
    // The null handle names the default stream, so it can be synchronised but not destroyed.
    EXPECT_EQ(cudaStreamSynchronize(nullptr), cudaSuccess);
}

// Leaves the variable unset and the calling thread on device 0, as the other tests expect.
class DeviceCount : public FreshRuntime<> {
  protected:
    void TearDown() override {
        unsetenv("PELM_HOST_DEVICES");
        cudaSetDevice(0);
    }
};

TEST_F(DeviceCount, ComesFromTheEnvironmentWithOneAsDefault) {
    struct Case {
        const char* value;  // nullptr: unset
        int count;
        cudaError_t status;
    };
    // Only whole numbers from 1 to 64 are accepted. Zero, 65, negatives, words, trailing
    // characters and the empty string give no device and a count of 0.
    const Case cases[] = {
        {nullptr, 1, cudaSuccess},    {"1", 1, cudaSuccess},         {"4", 4, cudaSuccess},
        {"64", 64, cudaSuccess},      {"0", 0, cudaErrorNoDevice},   {"65", 0, cudaErrorNoDevice},
        {"-1", 0, cudaErrorNoDevice}, {"two", 0, cudaErrorNoDevice}, {"2x", 0, cudaErrorNoDevice},
        {"", 0, cudaErrorNoDevice},
    };
    for (const Case& c : cases) {
        if (c.value == nullptr) {
            unsetenv("PELM_HOST_DEVICES");
        } else {
            setenv("PELM_HOST_DEVICES", c.value, 1);
        }
        // Starting from -5 shows the count is written as 0 even when the call fails.
        int count = -5;
        EXPECT_EQ(cudaGetDeviceCount(&count), c.status) << (c.value ? c.value : "unset");
        EXPECT_EQ(count, c.count) << (c.value ? c.value : "unset");
    }
}

TEST_F(DeviceCount, SetDeviceValidatesTheIndexAndIsPerThread) {
    setenv("PELM_HOST_DEVICES", "3", 1);
    // Three devices mean indices 0 to 2, so 3 and -1 are refused.
    EXPECT_EQ(cudaSetDevice(3), cudaErrorInvalidDevice);
    EXPECT_EQ(cudaSetDevice(-1), cudaErrorInvalidDevice);
    EXPECT_EQ(cudaSetDevice(2), cudaSuccess);
    int mine = -1, other = -1;
    // A new thread starts on device 0 while this thread stays on 2.
    std::thread([&other] { cudaGetDevice(&other); }).join();
    EXPECT_EQ(cudaGetDevice(&mine), cudaSuccess);
    EXPECT_EQ(mine, 2);
    EXPECT_EQ(other, 0);
    int major = 0;
    EXPECT_EQ(cudaDeviceGetAttribute(&major, cudaDevAttrComputeCapabilityMajor, 3), cudaErrorInvalidDevice);
    setenv("PELM_HOST_DEVICES", "0", 1);
    // With a count of 0, even index 0 is refused with cudaErrorNoDevice.
    EXPECT_EQ(cudaSetDevice(0), cudaErrorNoDevice);
}

class Capability : public FreshRuntime<> {
  protected:
    void TearDown() override { unsetenv("PELM_HOST_COMPUTE_CAPABILITY"); }
};

TEST_F(Capability, ComesFromTheEnvironmentWithEightZeroAsDefault) {
    struct Case {
        const char* value;  // nullptr: unset
        cudaError_t status;
        int major;
        int minor;
    };
    // The value must be a positive major, a dot and a single-digit minor. That makes "12.0" valid
    // but "9", "6.10", "0.5" and "-6.1" invalid, and a refused value fails both attribute queries.
    const Case cases[] = {
        {nullptr, cudaSuccess, 8, 0},          {"6.1", cudaSuccess, 6, 1},
        {"12.0", cudaSuccess, 12, 0},          {"9", cudaErrorInvalidValue, 0, 0},
        {"6.10", cudaErrorInvalidValue, 0, 0}, {"x.1", cudaErrorInvalidValue, 0, 0},
        {"0.5", cudaErrorInvalidValue, 0, 0},  {"-6.1", cudaErrorInvalidValue, 0, 0},
        {"", cudaErrorInvalidValue, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.value == nullptr) {
            unsetenv("PELM_HOST_COMPUTE_CAPABILITY");
        } else {
            setenv("PELM_HOST_COMPUTE_CAPABILITY", c.value, 1);
        }
        int major = 0, minor = 0;
        EXPECT_EQ(cudaDeviceGetAttribute(&major, cudaDevAttrComputeCapabilityMajor, 0), c.status)
            << (c.value ? c.value : "unset");
        EXPECT_EQ(cudaDeviceGetAttribute(&minor, cudaDevAttrComputeCapabilityMinor, 0), c.status)
            << (c.value ? c.value : "unset");
        if (c.status == cudaSuccess) {
            EXPECT_EQ(major, c.major);
            EXPECT_EQ(minor, c.minor);
        }
    }
    // Clears the error left by the refused cases so that it does not outlast the test.
    cudaGetLastError();
}

class Device : public FreshRuntime<> {};

TEST_F(Device, ReportsVersionsCapabilityAndFlags) {
    int driver = 0, runtime = 0, major = 0, minor = -1, threads = 0;
    EXPECT_EQ(cudaDriverGetVersion(&driver), cudaSuccess);
    EXPECT_EQ(cudaRuntimeGetVersion(&runtime), cudaSuccess);
    EXPECT_GT(driver, 0);
    EXPECT_GT(runtime, 0);
    EXPECT_EQ(cudaDeviceGetAttribute(&major, cudaDevAttrComputeCapabilityMajor, 0), cudaSuccess);
    EXPECT_EQ(cudaDeviceGetAttribute(&minor, cudaDevAttrComputeCapabilityMinor, 0), cudaSuccess);
    EXPECT_EQ(cudaDeviceGetAttribute(&threads, cudaDevAttrMaxThreadsPerBlock, 0), cudaSuccess);
    // With the variable unset, the capability defaults to 8.0 with 1024 threads per block.
    EXPECT_EQ(major, 8);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(threads, 1024);
    EXPECT_EQ(cudaDeviceGetAttribute(&major, cudaDeviceAttr(9999), 0), cudaErrorInvalidValue);

    EXPECT_EQ(cudaSetDeviceFlags(cudaDeviceScheduleBlockingSync), cudaSuccess);
    EXPECT_EQ(cudaSetDeviceFlags(cudaDeviceScheduleAuto | cudaDeviceMapHost), cudaSuccess);
    // Spin and Yield are two different scheduling modes, so setting both is refused. 0x100 is
    // outside the known flags.
    EXPECT_EQ(cudaSetDeviceFlags(cudaDeviceScheduleSpin | cudaDeviceScheduleYield), cudaErrorInvalidValue);
    EXPECT_EQ(cudaSetDeviceFlags(0x100), cudaErrorInvalidValue);
}

TEST_F(Device, ResetReleasesTheDevicesAllocationsAndStreams) {
    void* d = nullptr;
    cudaStream_t stream;
    ASSERT_EQ(cudaMalloc(&d, 32), cudaSuccess);
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    EXPECT_EQ(cudaFree(reinterpret_cast<void*>(8)), cudaErrorInvalidValue);
    EXPECT_EQ(cudaDeviceReset(), cudaSuccess);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    // After the reset, both the allocation and the stream handle are gone.
    EXPECT_EQ(cudaMemsetAsync(d, 0, 32, nullptr), cudaErrorInvalidValue);
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaErrorInvalidResourceHandle);
}

class Errors : public FreshRuntime<> {};

TEST_F(Errors, StringsAreTheRuntimeTexts) {
    EXPECT_STREQ(cudaGetErrorString(cudaSuccess), "no error");
    EXPECT_STREQ(cudaGetErrorString(cudaErrorMemoryAllocation), "out of memory");
    EXPECT_STREQ(cudaGetErrorString(cudaErrorInvalidValue), "invalid argument");
    EXPECT_STREQ(cudaGetErrorString(cudaErrorInvalidDevice), "invalid device ordinal");
    // Any unknown code gets the one generic text.
    EXPECT_STREQ(cudaGetErrorString(cudaError_t(12345)), "unrecognized error code");
}

}  // namespace
