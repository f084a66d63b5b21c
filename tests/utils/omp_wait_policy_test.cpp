#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the OpenMP runtime of a new process of this program shows of its settings at its start, with
// OMP_WAIT_POLICY set to `policy` (nullptr: unset). The process only lists its tests.
std::string openmp_settings_of_a_new_process(const char* policy) {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    EXPECT_GT(length, 0);
    std::string command = "env -u OMP_WAIT_POLICY OMP_DISPLAY_ENV=verbose";
    if (policy != nullptr) {
        command += std::string(" OMP_WAIT_POLICY=") + policy;
    }
    command += std::string(" '") + self + "' --gtest_list_tests 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string shown;
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        shown += buffer;
    }
    if (pipe != nullptr) {
        EXPECT_EQ(pclose(pipe), 0);
    }
    return shown;
}

// The runtime takes the policy at its own start, before the program's initialisers: the spin count it
// shows is what it uses (0 for passive waiting).
TEST(OpenMpWaitPolicy, ProgramsWaitPassivelyUnlessTheirUserChoseAPolicy) {
    ASSERT_GE(omp_get_max_threads(), 1);  // this program uses the OpenMP runtime
    EXPECT_THAT(openmp_settings_of_a_new_process(nullptr), ::testing::HasSubstr("GOMP_SPINCOUNT = '0'"));
    EXPECT_THAT(openmp_settings_of_a_new_process("active"),
                ::testing::HasSubstr("GOMP_SPINCOUNT = '30000000000'"));
    EXPECT_NE(std::getenv("OMP_WAIT_POLICY"), nullptr);
}

}  // namespace
