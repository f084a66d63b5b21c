#ifndef PROVER_SERVER_MAPPED_BLOCKS_HPP_
#define PROVER_SERVER_MAPPED_BLOCKS_HPP_

#include <cstddef>

namespace pelm::server {

/// The size from which on a block of memory is mapped by itself, and unmapped when it is freed.
constexpr size_t kMappedBlock = size_t{1} << 20;

/// Makes the C library's allocator, for the whole process from now on, map every block of kMappedBlock
/// bytes or more by itself and give it back to the system as soon as it is freed.
///
/// By default the allocator raises that size, up to 32 MiB, each time it unmaps a large block, and from
/// then on carves such blocks from the arena of the thread that asks, which keeps what was freed for that
/// thread's next use: after a burst of requests with bodies of megabytes, each of the service's worker
/// threads would hold its share of the burst for good, beyond what a release of free memory
/// (FreeMemoryRelease) reaches. The price is that a large buffer, of a proof too, is mapped afresh each
/// time, its pages zeroed by the system on first use. Whether the allocator took the setting; thread-safe.
bool map_large_blocks();

}  // namespace pelm::server

#endif  // PROVER_SERVER_MAPPED_BLOCKS_HPP_
