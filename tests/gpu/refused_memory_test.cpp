// Memory the runtime refuses fails only the caller: the allocation wrappers throw gpu::gpu_alloc_error with a
// one-line message, a record that could not grow is left empty (its old storage freed, nothing left to free
// twice) and grows again later. Every other failure of the same calls still ends the process
// (cuda_wrappers_test.cpp).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <type_traits>

#include "cuda_host/failure_injection.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/gpu_alloc_error.hpp"

namespace {

static_assert(std::is_base_of<std::bad_alloc, gpu::gpu_alloc_error>::value,
              "callers that handle exhausted memory handle refused device memory too");

class RefusedMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        cudaSetDevice(0);
        cudaGetLastError();
    }
    void TearDown() override {
        cuda_host::clear_injected_failures();
        unsetenv("PELM_HOST_DEVICES");
        cudaSetDevice(0);
    }
};

// The message of what `run` throws, with the allocation refused; "" when it throws nothing.
std::string refusal(cuda_host::Call call, const std::function<void()>& run) {
    cuda_host::fail_call(call, 1, cudaErrorMemoryAllocation);
    try {
        run();
    } catch (const gpu::gpu_alloc_error& e) {
        return e.what();
    }
    return "";
}

TEST_F(RefusedMemory, AllocationsThrowSayingWhatAndHowManyBytesAndLeaveNoPendingError) {
    setenv("PELM_HOST_DEVICES", "2", 1);
    struct Case {
        cuda_host::Call call;
        int device;
        std::function<void(void**)> allocate;
        const char* message;
    };
    const Case cases[] = {
        {cuda_host::Call::Malloc, 0, [](void** p) { gpu::gpu_malloc(p, 123456); },
         "cannot allocate 123456 bytes of device memory on device 0: out of memory"},
        {cuda_host::Call::Malloc, 1, [](void** p) { gpu::gpu_malloc(p, 64); },
         "cannot allocate 64 bytes of device memory on device 1: out of memory"},
        {cuda_host::Call::MallocHost, 1, [](void** p) { gpu::gpu_malloc_host(p, 4096); },
         "cannot allocate 4096 bytes of pinned host memory: out of memory"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(cudaSetDevice(c.device), cudaSuccess);
        void* p = &p;
        EXPECT_EQ(refusal(c.call, [&] { c.allocate(&p); }), c.message);
        EXPECT_EQ(p, nullptr) << c.message;
        EXPECT_EQ(cudaGetLastError(), cudaSuccess) << c.message;
    }

    CudaStream stream = reinterpret_cast<CudaStream>(&stream);
    EXPECT_EQ(refusal(cuda_host::Call::StreamCreate, [&] { gpu::create_stream_checked(&stream); }),
              "cannot create a stream on device 1: out of memory");
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    gpu::create_stream_checked(&stream);
    EXPECT_EQ(gpu::sync(stream), cudaSuccess);
    EXPECT_EQ(gpu::release_stream(stream), cudaSuccess);
}

// What a growable record holds: its storage, capacity in bytes and bytes in use.
struct Held {
    const void* storage;
    size_t capacity;
    size_t in_use;

    bool operator==(const Held& o) const {
        return storage == o.storage && capacity == o.capacity && in_use == o.in_use;
    }
};

void PrintTo(const Held& h, std::ostream* os) {
    *os << "{" << h.storage << ", " << h.capacity << ", " << h.in_use << "}";
}

// Whether storage that was live is free now. The pinned check frees storage that is still live, so that a
// leak shows as a failed expectation, not as a failure of the owner's release.
bool pinned_freed(const void* p) {
    const bool freed = cudaFreeHost(const_cast<void*>(p)) == cudaErrorInvalidValue;
    cudaGetLastError();
    return freed;
}

bool device_freed(const void* p) {
    return !cuda_host::is_device_range(p, 1);
}

// A record grown to 2 numbers and refused memory when it grows to 8 frees the 2 and holds nothing; its
// owner's release then frees nothing (a second free of the old storage would end the process), and the next
// growth allocates as usual.
TEST_F(RefusedMemory, ARecordThatCannotGrowIsLeftEmptyAndGrowsLater) {
    constexpr size_t kNumber = sizeof(cgbn_mem_t<256>);
    gpu::Fp_model field;
    gpu::gpu_meta raw;
    gpu::gpu_buffer device;
    gpu::gpu_buffer pinned;
    struct Case {
        const char* name;
        cuda_host::Call call;
        std::function<void(int)> grow;  // to a count of numbers
        std::function<Held()> held;
        std::function<void()> release;
        bool (*freed)(const void*);
    };
    const Case cases[] = {
        {"Fp_model::resize", cuda_host::Call::Malloc, [&](int n) { field.resize(n); },
         [&] {
             const size_t bytes = size_t(field._count) * kNumber;
             return Held{field.mont_repr_data, bytes, bytes};
         },
         [&] { field.release(); }, device_freed},
        {"gpu_meta::resize", cuda_host::Call::Malloc, [&](int n) { raw.resize(size_t(n) * kNumber); },
         [&] {
             return Held{raw.ptr, raw.size, raw.size};
         },
         [&] { raw.release(); }, device_freed},
        {"gpu_buffer::resize", cuda_host::Call::Malloc, [&](int n) { device.resize(n); },
         [&] {
             return Held{device.ptr, size_t(device.total_n) * kNumber, size_t(device.n) * kNumber};
         },
         [&] { EXPECT_EQ(device.release(), cudaSuccess); }, device_freed},
        {"gpu_buffer::resize_host", cuda_host::Call::MallocHost, [&](int n) { pinned.resize_host(n); },
         [&] {
             return Held{pinned.ptr, size_t(pinned.total_n) * kNumber, size_t(pinned.n) * kNumber};
         },
         [&] { pinned.release_host(); }, pinned_freed},
    };
    for (const Case& c : cases) {
        c.grow(2);
        const void* const old = c.held().storage;
        EXPECT_EQ(refusal(c.call, [&] { c.grow(8); }),
                  "cannot allocate 256 bytes of " +
                      std::string(c.call == cuda_host::Call::Malloc ? "device memory on device 0"
                                                                    : "pinned host memory") +
                      ": out of memory")
            << c.name;
        EXPECT_EQ(c.held(), (Held{nullptr, 0, 0})) << c.name;
        EXPECT_TRUE(c.freed(old)) << c.name;
        c.release();

        c.grow(8);
        EXPECT_EQ(c.held().capacity, 8 * kNumber) << c.name;
        EXPECT_NE(c.held().storage, nullptr) << c.name;
        c.release();
    }
}

// A first allocation that is refused leaves the record as empty as it was.
TEST_F(RefusedMemory, ARefusedFirstAllocationLeavesTheRecordEmpty) {
    gpu::Fp_model2 field;
    EXPECT_NE(refusal(cuda_host::Call::Malloc, [&] { field.init(3); }), "");
    EXPECT_EQ(field.c0.mont_repr_data, nullptr);
    EXPECT_EQ(field.c0._count, 0);
    field.resize(3);
    EXPECT_FALSE(device_freed(field.c0.mont_repr_data));
    EXPECT_FALSE(device_freed(field.c1.mont_repr_data));
    field.release();
}

}  // namespace
