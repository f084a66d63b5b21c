// Which devices a build's architecture list serves: real code within its major capability from its minor
// one up, PTX from its capability up, letter-marked code on its own capability only.

#include "gpu/device_code.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(DeviceCode, RealCodePtxAndExactArchitectures) {
    struct Case {
        const char* architectures;
        int major, minor;
        bool runs;
    };
    // Worked rows: 80-real runs on 8.6 but not on 7.5 or 9.0, and 90a-real only on 9.0. A list
    // serves a device when any entry does, so 70-real,80-real covers 7.2 through its 70 entry.
    const Case cases[] = {
        {"80-real", 8, 0, true},
        {"80-real", 8, 6, true},
        {"80-real", 7, 5, false},
        {"80-real", 9, 0, false},
        {"86-real", 8, 0, false},
        {"75-virtual", 7, 5, true},
        {"75-virtual", 12, 0, true},
        {"75-virtual", 7, 0, false},
        {"80", 9, 0, true},
        {"80", 7, 5, false},
        {"90a-real", 9, 0, true},
        {"90a-real", 9, 1, false},
        {"90a", 10, 0, false},
        {"70-real,80-real", 7, 2, true},
        {"70-real,80-real", 6, 1, false},
        {"75-real,80-real,86-real,89-real,90-real,75-virtual", 6, 1, false},
        {"75-real,80-real,86-real,89-real,90-real,75-virtual", 12, 0, true},
        {"100-real", 10, 3, true},
        {"100-real", 11, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gpu::device_code_runs_on(c.architectures, c.major, c.minor), c.runs)
            << c.architectures << " on " << c.major << "." << c.minor;
    }
}

TEST(DeviceCode, ArchitecturesInWords) {
    // Real entries are worded as code and virtual ones as PTX and newer. A bare number counts as
    // both, and a letter suffix adds "only".
    EXPECT_EQ(gpu::describe_architectures("75-real,80-real,86-real,89-real,90-real,75-virtual"),
              "code for compute capabilities 7.5, 8.0, 8.6, 8.9 and 9.0, and PTX for 7.5 and newer");
    EXPECT_EQ(gpu::describe_architectures("80-real"), "code for compute capability 8.0");
    EXPECT_EQ(gpu::describe_architectures("70-virtual"), "PTX for 7.0 and newer");
    EXPECT_EQ(gpu::describe_architectures("90a,80"),
              "code for compute capabilities 9.0 only and 8.0, and PTX for 9.0 only and 8.0 and newer");
}

TEST(DeviceCode, EntriesThatNameNoCapabilityAreRefused) {
    // Each list is refused with std::invalid_argument whatever the device: an empty list, an empty
    // entry, an unknown suffix or prefix, a single digit, a four-digit capability or a word.
    for (const char* list : {"", "sm_80", "8", "80-fake", "1000-real", "80,,75", "native"}) {
        EXPECT_THROW(gpu::device_code_runs_on(list, 8, 0), std::invalid_argument) << "'" << list << "'";
    }
}

// require_device_code checks device 0 as the host runtime reports it, and the build's list must
// also cover capability 8.0.
TEST(DeviceCode, TheBuildsListServesTheHostRuntimesDevice) {
    EXPECT_NO_THROW(gpu::require_device_code(0));
    EXPECT_TRUE(gpu::device_code_runs_on(gpu::built_architectures(), 8, 0));
}

}  // namespace
