// Passive OpenMP waiting for every program that uses OpenMP, unless its user chose a wait policy.
//
// With the OpenMP runtime's default policy, threads that finish a parallel region spin for a while before
// they sleep. The prover opens many short regions from several threads at once, so the spinning threads take
// the CPU from the threads that have work; on a loaded machine that slows a proof by an order of magnitude.
//
// The OpenMP runtime reads OMP_WAIT_POLICY once, in its own initialiser, which the dynamic loader runs before
// any initialiser of the program; only the program's pre-initialisers run earlier, and there the C library
// has not yet taken the environment, so a variable set with setenv is lost. The pre-initialiser therefore
// starts the program again, as it is, with OMP_WAIT_POLICY=passive added to its environment: before any
// initialiser has run, so nothing is done twice. Should that fail, the program runs on with the OpenMP
// default. This file is linked into every program that links OpenMP (lib_utils/CMakeLists.txt).

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kSetting[] = "OMP_WAIT_POLICY=";
constexpr char kPassive[] = "OMP_WAIT_POLICY=passive";

void restart_with_passive_openmp_waiting(int, char** argv, char** envp) {
    if (argv == nullptr || envp == nullptr) {
        return;
    }
    std::size_t count = 0;
    for (; envp[count] != nullptr; ++count) {
        if (std::strncmp(envp[count], kSetting, sizeof(kSetting) - 1) == 0) {
            return;
        }
    }
    char** const environment = static_cast<char**>(std::malloc((count + 2) * sizeof(char*)));
    if (environment == nullptr) {
        return;
    }
    std::memcpy(environment, envp, count * sizeof(char*));
    environment[count] = const_cast<char*>(kPassive);
    environment[count + 1] = nullptr;
    execve("/proc/self/exe", argv, environment);
    std::free(environment);
}

__attribute__((section(".preinit_array"),
               used)) void (*const pre_initialiser)(int, char**,
                                                    char**) = restart_with_passive_openmp_waiting;

}  // namespace
