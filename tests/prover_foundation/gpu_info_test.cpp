/*
 * Tests the GPU count and device-property queries against a host runtime that takes its device
 * count from PELM_HOST_DEVICES, with CUDA_VISIBLE_DEVICES applied on top. The fixture saves both
 * variables when constructed and, when destroyed, clears injected runtime failures and restores
 * the variables, so each test starts from the process's own environment. GetGPUDeviceCountImpl is
 * queried directly in-process. GetGPUDeviceCount keeps its first result, and InitGpuProperties can
 * end the process, so those run inside death tests where each case gets its first query.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cuda_host/failure_injection.hpp"
#include "prover/gpu_info.hpp"
#include "tests/utils/death_test_output.hpp"

namespace {

using ::testing::ExitedWithCode;
using ::testing::StrEq;

// A null value unsets the variable, so a case can tell "unset" apart from an empty string. The
// last argument 1 lets setenv overwrite an existing value.
void set_env(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

// The host runtime reads its device count from PELM_HOST_DEVICES; the fixture restores both variables.
class GpuInfo : public ::testing::Test {
  protected:
    GpuInfo() {
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
        for (int i = 0; i < 2; ++i) {
            const char* value = std::getenv(kNames[i]);
            // Absence is kept apart from an empty value, so the destructor can unset a variable
            // instead of setting it to "".
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~GpuInfo() override {
        // Drops any failure still queued by fail_call, for example when a test ends before the
        // injected call is made.
        cuda_host::clear_injected_failures();
        for (int i = 0; i < 2; ++i) {
            set_env(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
    }

    static constexpr const char* kNames[2] = {"PELM_HOST_DEVICES", "CUDA_VISIBLE_DEVICES"};
    std::optional<std::string> saved_[2];
};

TEST_F(GpuInfo, CountFollowsTheRuntimeAndCudaVisibleDevices) {
    // Unset variables give one device. A non-numeric count "x" gives 0. An empty, blank or
    // only-quoted visible list gives 0. A list such as "0" or "'0,1'" keeps the runtime's 2, and
    // "0" cannot raise a runtime count of 0.
    const struct {
        const char* host_devices;
        const char* visible;
        int count;
    } cases[] = {
        {nullptr, nullptr, 1}, {"0", nullptr, 0}, {"1", nullptr, 1}, {"2", nullptr, 2},   {"2", "", 0},
        {"2", "  ", 0},        {"2", "''", 0},    {"2", "\"\"", 0},  {"2", "'\" \"'", 0}, {"2", "\"''\"", 2},
        {"2", "0", 2},         {"2", "'0,1'", 2}, {"x", nullptr, 0}, {"0", "0", 0},
    };
    for (const auto& c : cases) {
        set_env("PELM_HOST_DEVICES", c.host_devices);
        set_env("CUDA_VISIBLE_DEVICES", c.visible);
        EXPECT_EQ(GetGPUDeviceCountImpl(), c.count)
            << (c.host_devices ? c.host_devices : "unset") << " / " << (c.visible ? c.visible : "unset");
        // Every query, including the ones that report 0, leaves no pending runtime error.
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    }
}

TEST_F(GpuInfo, RuntimeErrorsCountAsNoDevice) {
    set_env("PELM_HOST_DEVICES", "2");
    set_env("CUDA_VISIBLE_DEVICES", nullptr);
    // Makes GetDeviceCount fail with cudaErrorUnknown. The count must then read as 0 rather than
    // as an error value.
    cuda_host::fail_call(cuda_host::Call::GetDeviceCount, 1, cudaErrorUnknown);
    EXPECT_EQ(GetGPUDeviceCountImpl(), 0);
    // The failure is not left behind for the next error check.
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    // The second query sees the runtime's 2, so the injected failure was used up by the first
    // query and the Impl function keeps no result.
    EXPECT_EQ(GetGPUDeviceCountImpl(), 2);
}

// The count is fixed by the first query of the process, so each case runs in a fresh one.
TEST_F(GpuInfo, FirstCountHoldsForTheWholeRunAndBoundsTheDeviceQueries) {
    const struct {
        const char* host_devices;
        const char* visible;
        int id;
        int status;
        // The child's entire stderr, compared exactly with StrEq.
        std::string output;
    } cases[] = {
        {"2", nullptr, 1, 0, "count 2, cc 80, runtime 13000, driver 13000, count 2"},
        {"1", nullptr, 0, 0, "count 1, cc 80, runtime 13000, driver 13000, count 1"},
        {"2", nullptr, 2, 1,
         "FATAL Assert Failed:\n\tDevice id must be less than GPU count! (id 2, count 2)\n"},
        {"2", nullptr, -1, 1,
         "FATAL Assert Failed:\n\tDevice id must be less than GPU count! (id -1, count 2)\n"},
        {"0", nullptr, 0, 1,
         "FATAL Assert Failed:\n\tDevice id must be less than GPU count! (id 0, count 0)\n"},
        {"2", "", 0, 1, "FATAL Assert Failed:\n\tDevice id must be less than GPU count! (id 0, count 0)\n"},
    };
    for (const auto& c : cases) {
        // The child raises PELM_HOST_DEVICES to 5 before its second query. The expected text
        // repeats the first count, which shows the count is kept. An id of 2 or -1 against 2
        // devices, or any id against 0 devices, ends the process with status 1 and names both
        // numbers.
        EXPECT_EXIT(
            {
                kestro_test::report_to_stderr();
                set_env("PELM_HOST_DEVICES", c.host_devices);
                set_env("CUDA_VISIBLE_DEVICES", c.visible);
                const int count = GetGPUDeviceCount();
                int cc = 0;
                int runtime = 0;
                int driver = 0;
                InitGpuProperties(c.id, &cc, &runtime, &driver);
                set_env("PELM_HOST_DEVICES", "5");
                std::fprintf(stderr, "count %d, cc %d, runtime %d, driver %d, count %d", count, cc, runtime,
                             driver, GetGPUDeviceCount());
                std::exit(0);
            },
            ExitedWithCode(c.status), StrEq(c.output))
            << c.host_devices << " / " << (c.visible ? c.visible : "unset") << " / " << c.id;
    }
}

}  // namespace
