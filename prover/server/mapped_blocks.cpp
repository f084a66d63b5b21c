#include "prover/server/mapped_blocks.hpp"

#include <malloc.h>

namespace pelm::server {

bool map_large_blocks() {
    // Setting the size also ends the allocator's own raising of it.
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlock)) == 1;
}

}  // namespace pelm::server
