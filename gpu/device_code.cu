#include "gpu/device_code.hpp"

#include <cctype>
#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "gpu/cuda_portable.hpp"

#ifndef PELM_DEVICE_ARCHITECTURES
#error "the build passes PELM_DEVICE_ARCHITECTURES, the CUDA architecture list"
#endif

namespace gpu {

namespace {

struct Architecture {
    int major;
    int minor;
    bool exact;  // letter-marked: this capability only
    bool real;
    bool virtual_code;
};

Architecture parse_entry(const std::string& entry) {
    std::size_t digits = 0;
    while (digits < entry.size() && std::isdigit(static_cast<unsigned char>(entry[digits]))) {
        ++digits;
    }
    std::size_t at = digits;
    while (at < entry.size() && std::isalpha(static_cast<unsigned char>(entry[at]))) {
        ++at;
    }
    const std::string kind = entry.substr(at);
    if (digits < 2 || digits > 3 || (kind != "" && kind != "-real" && kind != "-virtual")) {
        throw std::invalid_argument("CUDA architecture list: '" + entry + "' names no compute capability");
    }
    const int number = std::stoi(entry.substr(0, digits));
    return Architecture{number / 10, number % 10, at > digits, kind != "-virtual", kind != "-real"};
}

std::vector<Architecture> parse(const std::string& architectures) {
    std::vector<Architecture> list;
    std::stringstream in(architectures);
    std::string entry;
    while (std::getline(in, entry, ',')) {
        list.push_back(parse_entry(entry));
    }
    if (list.empty()) {
        throw std::invalid_argument("CUDA architecture list: empty");
    }
    return list;
}

bool runs_on(const Architecture& a, int major, int minor) {
    if (a.exact) {
        return a.major == major && a.minor == minor;
    }
    const bool real_fits = a.real && a.major == major && a.minor <= minor;
    const bool ptx_fits = a.virtual_code && (a.major < major || (a.major == major && a.minor <= minor));
    return real_fits || ptx_fits;
}

std::string capability(int major, int minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

// "a", "a and b", "a, b and c".
std::string enumerate(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

}  // namespace

const char* built_architectures() {
    return PELM_DEVICE_ARCHITECTURES;
}

bool device_code_runs_on(const std::string& architectures, int major, int minor) {
    for (const Architecture& a : parse(architectures)) {
        if (runs_on(a, major, minor)) {
            return true;
        }
    }
    return false;
}

std::string describe_architectures(const std::string& architectures) {
    std::vector<std::string> real;
    std::vector<std::string> ptx;
    for (const Architecture& a : parse(architectures)) {
        const std::string name = capability(a.major, a.minor) + (a.exact ? " only" : "");
        if (a.real) {
            real.push_back(name);
        }
        if (a.virtual_code) {
            ptx.push_back(a.exact ? name : name + " and newer");
        }
    }
    std::string text;
    if (!real.empty()) {
        text = "code for compute capabilit" + std::string(real.size() == 1 ? "y " : "ies ") + enumerate(real);
    }
    if (!ptx.empty()) {
        text += (text.empty() ? "" : ", and ") + std::string("PTX for ") + enumerate(ptx);
    }
    return text;
}

void require_device_code(int device) {
    int major = 0;
    int minor = 0;
    cudaError_t status = cudaDeviceGetAttribute(&major, cudaDevAttrComputeCapabilityMajor, device);
    if (status == cudaSuccess) {
        status = cudaDeviceGetAttribute(&minor, cudaDevAttrComputeCapabilityMinor, device);
    }
    if (status != cudaSuccess) {
        // The status is this check's report; later checked calls must not see it again.
        cudaGetLastError();
        throw std::runtime_error("CUDA device " + std::to_string(device) +
                                 ": cannot read its compute capability: " + cudaGetErrorString(status));
    }
    if (!device_code_runs_on(built_architectures(), major, minor)) {
        throw std::runtime_error("CUDA device " + std::to_string(device) + " has compute capability " +
                                 capability(major, minor) + "; this build carries " +
                                 describe_architectures(built_architectures()));
    }
}

}  // namespace gpu
