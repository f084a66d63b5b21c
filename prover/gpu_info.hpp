#ifndef PROVER_GPU_INFO_HPP_
#define PROVER_GPU_INFO_HPP_

// Queries of the CUDA devices the service proves on. Every front end and the engine take the number of
// devices from GetGPUDeviceCount, so they all agree on it. All functions are thread-safe.

/// The number of CUDA devices of this process, computed by GetGPUDeviceCountImpl on the first call and
/// returned unchanged for the rest of the run.
int GetGPUDeviceCount();

/// The device count now, without the cache: 0 when the CUDA driver version cannot be read or is 0 (with a
/// WARNING line), 0 when CUDA_VISIBLE_DEVICES is set to a value that is empty or only white space once
/// surrounding single and then double quotes are removed, and otherwise the CUDA runtime's device count,
/// 0 when that call fails. A failed runtime call leaves no error behind for later error checks.
int GetGPUDeviceCountImpl();

/// Compute capability of device `id` as major * 10 + minor (8.6 gives 86); a part the runtime does not
/// report counts as 0. `id` outside 0..GetGPUDeviceCount()-1 breaks the callers' own loop bound: the
/// process ends with status 1 after the FATAL line "Device id must be less than GPU count!".
int GetGPUComputeCapability(int id);

/// The CUDA runtime's version (11060 for 11.6), 0 when it cannot be read. `id` is not used: the version
/// is the same for every device.
int GetGPURuntimeVersion(int id);

/// The CUDA driver's version, as GetGPURuntimeVersion.
int GetGPUDriverVersion(int id);

/// Stores the compute capability, the runtime version and the driver version of device `id` (querying
/// them in the order capability, driver, runtime). The pointers must be valid; the id is bounded as in
/// GetGPUComputeCapability.
void InitGpuProperties(int id, int* compute_capability, int* runtime_version, int* driver_version);

#endif  // PROVER_GPU_INFO_HPP_
