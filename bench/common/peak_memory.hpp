#ifndef BENCH_COMMON_PEAK_MEMORY_HPP_
#define BENCH_COMMON_PEAK_MEMORY_HPP_

#include <fstream>
#include <string>

namespace pelm_bench {

// Resets the kernel's high-water mark of this process's resident memory, so that a case reports its own
// peak rather than the largest of the cases before it.
inline void reset_peak_memory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A memory figure of this process (or of the process whose status file is `status_path`) from its
// /proc status in MiB, `field` naming it: "VmHWM:" the peak resident memory since the last reset,
// "VmRSS:" the resident memory now. 0 for an unknown field.
inline double memory_mib(const std::string& field, const std::string& status_path = "/proc/self/status") {
    std::ifstream status(status_path);
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

// The peak resident memory of this process since the last reset, in MiB.
inline double peak_memory_mib() {
    return memory_mib("VmHWM:");
}

// The resident memory of this process now, in MiB.
inline double resident_memory_mib() {
    return memory_mib("VmRSS:");
}

}  // namespace pelm_bench

#endif  // BENCH_COMMON_PEAK_MEMORY_HPP_
