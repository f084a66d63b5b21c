#pragma once

// Whether a CUDA device can run this build's kernels. A device whose compute capability the build carries
// no code for fails every launch ("no kernel image") while copies still succeed, so a device is checked
// before anything is put on it.

#include <string>

namespace gpu {

// The CUDA architectures of this build as CMake names them, separated by ",": "80-real" is code for compute
// capability 8.0, "75-virtual" intermediate code (PTX) for 7.5, "86" both; a letter after the number ("90a")
// marks code for exactly that capability. The cuda flavour is built for them; the host flavour carries the
// same list, so that its checks behave as that build's would.
const char* built_architectures();

// Whether code for `architectures` (in the form above) runs on a device of compute capability
// major.minor: real code runs on devices of the same major capability and at least its minor one, PTX on
// devices of at least its capability (the driver compiles it), letter-marked code only on its own
// capability. Throws std::invalid_argument for an entry that names no capability.
bool device_code_runs_on(const std::string& architectures, int major, int minor);

// The architectures in words, e.g. "code for compute capabilities 7.5, 8.0 and PTX for 7.5 and newer".
// Throws as device_code_runs_on.
std::string describe_architectures(const std::string& architectures);

// Refuses `device` before any work is put on it: std::runtime_error "CUDA device <d> has compute capability
// <M.m>; this build carries <describe_architectures>" when it has no code for the device, and a
// std::runtime_error naming the device and the runtime's error text when its capability cannot be read (no
// such device, no driver).
void require_device_code(int device);

}  // namespace gpu
